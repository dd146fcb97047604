#include "ui/win32/dpi.h"

namespace ui {

namespace {

// Found in user32 at run time: the program also runs on Windows 7 and 8, which lack them.
template <typename Function> Function User32(const char* name) {
    static const HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
               : nullptr;
}

unsigned SystemDpi() {
    HDC screen = GetDC(nullptr);
    if (!screen)
        return kDesignDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? unsigned(dpi) : kDesignDpi;
}

} // namespace

unsigned WindowDpi(HWND window) {
    static const auto getDpiForWindow = User32<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    if (getDpiForWindow)
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    return SystemDpi();
}

int Scaled(int pixels, unsigned dpi) {
    return MulDiv(pixels, int(dpi), int(kDesignDpi));
}

RECT FrameAround(RECT client, DWORD style, DWORD exStyle, unsigned dpi) {
    static const auto adjustForDpi =
        User32<BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    if (!adjustForDpi || !adjustForDpi(&client, style, FALSE, exStyle, dpi))
        AdjustWindowRectEx(&client, style, FALSE, exStyle);
    return client;
}

void FollowDpiChangesItself(HWND dialog) {
    static const auto setBehavior =
        User32<BOOL(WINAPI*)(HWND, int, int)>("SetDialogDpiChangeBehavior");
    constexpr int kDisableAll = 1; // DDC_DISABLE_ALL
    if (setBehavior)
        setBehavior(dialog, kDisableAll, kDisableAll);
}

ScaledFont::ScaledFont(const char* face, int height, unsigned dpi)
    : m_font(CreateFontA(-Scaled(height, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, face)) {
    if (!m_font)
        m_font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
    HDC screen = GetDC(nullptr);
    if (!screen)
        return;
    HGDIOBJ old = SelectObject(screen, m_font);
    TEXTMETRICA metrics{};
    if (GetTextMetricsA(screen, &metrics))
        m_lineHeight = metrics.tmHeight;
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
}

int ScaledFont::TextWidth(const char* caption) const {
    HDC screen = GetDC(nullptr);
    if (!screen)
        return 0;
    HGDIOBJ old = SelectObject(screen, m_font);
    RECT bounds{};
    DrawTextA(screen, caption, -1, &bounds, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return bounds.right - bounds.left;
}

ScaledFont::~ScaledFont() {
    // A stock font is not to be deleted, and deleting one does nothing.
    DeleteObject(m_font);
}

} // namespace ui
