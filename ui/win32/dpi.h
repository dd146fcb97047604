#pragma once

#include <windows.h>

// The screen's resolution for the windows. The design's pixels are at 96 dots per inch;
// each window scales them, and its fonts, by the resolution of the monitor it is on (the
// program is aware of each monitor's resolution, so the system does not stretch its
// windows). Windows before 10 (1607) know only the system's resolution, which then stands
// for every monitor.
namespace ui {

inline constexpr unsigned kDesignDpi = 96;

// The windows' fonts, 11 pixels high at 96 dots per inch as designed: the dialog font,
// which each system maps onto its own sans serif, for the controls, and Tahoma for the
// session list.
inline constexpr const char* kControlFace = "MS Shell Dlg";
inline constexpr const char* kListFace = "Tahoma";
inline constexpr int kFontHeight = 11;

// The resolution of the monitor that `window` is on.
unsigned WindowDpi(HWND window);
// `pixels` at 96 dots per inch, at `dpi`.
int Scaled(int pixels, unsigned dpi);
// The outer rectangle of a window of `style` and `exStyle` whose client area is `client`,
// with the title bar and borders of `dpi`.
RECT FrameAround(RECT client, DWORD style, DWORD exStyle, unsigned dpi);
// Leaves a change of resolution to the dialog `dialog` itself (its WM_DPICHANGED), where
// the system would stretch a dialog made from a template (Windows 10 1703 and later).
void FollowDpiChangesItself(HWND dialog);

// A font of the face `face`, `height` pixels high (character height) at 96 dots per inch,
// made at `dpi`; released when this goes.
class ScaledFont {
public:
    ScaledFont(const char* face, int height, unsigned dpi);
    ~ScaledFont();
    ScaledFont(const ScaledFont&) = delete;
    ScaledFont& operator=(const ScaledFont&) = delete;

    HFONT Handle() const { return m_font; }
    // The height of a line of text in it.
    int LineHeight() const { return m_lineHeight; }
    // The width of `caption` in it on one line, "&" marking the next letter as a control's.
    int TextWidth(const char* caption) const;

private:
    HFONT m_font;
    int m_lineHeight = 0;
};

} // namespace ui
