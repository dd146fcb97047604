// The main window and the login dialog laid out at the resolution of their monitor: the
// design's pixels and fonts scaled, and every caption whole in its control. It needs a
// display: the Wine suite (tests/win32/test_resolution.py) runs it at 96 and 144 dots per
// inch; each test also moves the window onto a monitor of twice that resolution.

#include "app/design.h"
#include "ui/win32/dpi.h"
#include "ui/win32/main_window.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Describe(HWND control) {
    return "control " + std::to_string(GetDlgCtrlID(control)) + " \"" + ui::WindowText(control) +
           "\"";
}

RECT ClientRect(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

// `control`'s rectangle in its parent's client coordinates.
RECT PlaceOf(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The window of this thread of the class `windowClass` titled `title` (any title when
// none is given).
HWND OwnWindow(const char* windowClass, const char* title = nullptr) {
    struct Search {
        const char* windowClass;
        const char* title;
        HWND found = nullptr;
    } search{windowClass, title};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            char name[64] = "";
            GetClassNameA(window, name, sizeof name);
            if (std::string(name) != search.windowClass ||
                (search.title && ui::WindowText(window) != search.title))
                return TRUE;
            search.found = window;
            return FALSE;
        },
        LPARAM(&search));
    return search.found;
}

// The control's font is the design's 11 pixels at `dpi`, a line of it is no taller than
// the control, and its caption, unless it is a text the user edits, fits in it whole: as
// wide as the control less a check box's box.
void ExpectScaledAndWhole(HWND control, unsigned dpi) {
    SCOPED_TRACE(Describe(control));
    const auto font = HFONT(SendMessageA(control, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA face{};
    ASSERT_NE(GetObjectA(font, sizeof face, &face), 0);
    EXPECT_EQ(face.lfHeight, -ui::Scaled(ui::kFontHeight, dpi));

    const std::string caption = ui::WindowText(control);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    RECT text{};
    DrawTextA(dc, caption.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);

    const RECT area = ClientRect(control);
    char windowClass[32] = "";
    GetClassNameA(control, windowClass, sizeof windowClass);
    const auto style = GetWindowLongPtrA(control, GWL_STYLE);
    const bool checkBox =
        std::string(windowClass) == "Button" && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX;
    const bool groupBox =
        std::string(windowClass) == "Button" && (style & BS_TYPEMASK) == BS_GROUPBOX;
    const bool edited =
        std::string(windowClass) == "Edit" || std::string(windowClass) == "ComboBox";
    const int room = area.right - (checkBox ? ui::Scaled(16, dpi) : 0);
    if (!edited) {
        EXPECT_LE(text.right, room);
    }
    if (!groupBox) {
        EXPECT_GE(area.bottom, metrics.tmHeight);
    }
}

// The monitor's resolution changes to `dpi`, with the system's suggestion of `suggested`.
void MoveToResolution(HWND window, unsigned dpi, RECT suggested) {
    SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), LPARAM(&suggested));
}

class Layout : public testing::Test {
protected:
    Layout()
        : m_window(GetModuleHandleA(nullptr),
                   [](const platform::ProcessCommand&) { return true; }) {}

    HWND Main() const { return OwnWindow(Tfrm_Main::kWindowClass); }

    // Every control of the main window at `dpi` in a window of the design's size there.
    void ExpectMainWindowAt(unsigned dpi) {
        SCOPED_TRACE("main window at " + std::to_string(dpi) + " dpi");
        HWND main = Main();
        const RECT client = ClientRect(main);
        for (const int id : {IDC_SBTN_MINI, IDC_CB_FASTOPEN, IDC_LBX_SESSIONS}) {
            HWND control = GetDlgItem(main, id);
            ExpectScaledAndWhole(control, dpi);
            const RECT place = PlaceOf(control);
            EXPECT_GE(place.left, 0);
            EXPECT_LE(place.right, client.right);
            EXPECT_LE(place.bottom, client.bottom);
        }
        // The quick-connect box, as tall as its font makes it, stays within its panel,
        // and every entry of the list is as tall as a line of its font.
        HWND box = GetDlgItem(main, IDC_CB_FASTOPEN);
        HWND list = GetDlgItem(main, IDC_LBX_SESSIONS);
        EXPECT_LE(PlaceOf(box).bottom, PlaceOf(list).top);
        const auto itemHeight = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        EXPECT_GE(itemHeight, ui::Scaled(app::kListItemHeight, dpi));
        ui::ScaledFont listFont(ui::kListFace, ui::kFontHeight, dpi);
        EXPECT_GE(itemHeight, listFont.LineHeight());
    }

    // The dialog's client area holds the design's at `dpi` (a monitor's resolution that
    // is only said to change keeps its title bar), and each control is whole in it.
    void ExpectLoginDialogAt(HWND dialog, unsigned dpi) {
        SCOPED_TRACE("login dialog at " + std::to_string(dpi) + " dpi");
        const RECT client = ClientRect(dialog);
        EXPECT_GE(client.right, ui::Scaled(app::kLoginWidth, dpi));
        EXPECT_GE(client.bottom, ui::Scaled(app::kLoginHeight, dpi));
        for (HWND control = GetWindow(dialog, GW_CHILD); control;
             control = GetWindow(control, GW_HWNDNEXT)) {
            ExpectScaledAndWhole(control, dpi);
            const RECT place = PlaceOf(control);
            EXPECT_LE(place.right, client.right) << Describe(control);
            EXPECT_LE(place.bottom, client.bottom) << Describe(control);
        }
    }

    Tfrm_Main m_window;
};

TEST_F(Layout, MainWindowFollowsTheMonitorsResolution) {
    HWND main = Main();
    const unsigned dpi = ui::WindowDpi(main);
    RECT outer{};
    GetWindowRect(main, &outer);
    const app::WindowGeometry& design = app::kMainWindowDesign;
    EXPECT_EQ(outer.left, ui::Scaled(design.left, dpi));
    EXPECT_EQ(outer.top, ui::Scaled(design.top, dpi));
    EXPECT_EQ(outer.right - outer.left, ui::Scaled(design.width, dpi));
    EXPECT_EQ(outer.bottom - outer.top, ui::Scaled(design.height, dpi));
    ExpectMainWindowAt(dpi);

    // Onto a monitor of twice the resolution, at the place and size the system suggests;
    // a hidden window's controls take their places as it is shown.
    const RECT suggested{outer.left * 2, outer.top * 2, outer.right * 2, outer.bottom * 2};
    MoveToResolution(main, dpi * 2, suggested);
    ShowWindow(main, SW_SHOWNOACTIVATE);
    GetWindowRect(main, &outer);
    EXPECT_TRUE(EqualRect(&outer, &suggested));
    ExpectMainWindowAt(dpi * 2);
}

TEST_F(Layout, LoginDialogFollowsTheMonitorsResolution) {
    m_window.core().loginDialog().FormShow();
    HWND dialog = OwnWindow("#32770", app::kLoginCaption);
    ASSERT_NE(dialog, nullptr);
    const unsigned dpi = ui::WindowDpi(dialog);
    const RECT client = ClientRect(dialog);
    EXPECT_EQ(client.right, ui::Scaled(app::kLoginWidth, dpi));
    EXPECT_EQ(client.bottom, ui::Scaled(app::kLoginHeight, dpi));
    ExpectLoginDialogAt(dialog, dpi);

    RECT outer{};
    GetWindowRect(dialog, &outer);
    MoveToResolution(dialog, dpi * 2, {outer.left + 10, outer.top + 20, 0, 0});
    ExpectLoginDialogAt(dialog, dpi * 2);
    RECT moved{};
    GetWindowRect(dialog, &moved);
    EXPECT_EQ(moved.left, outer.left + 10);
    EXPECT_EQ(moved.top, outer.top + 20);
    m_window.CloseLoginDialog();
}

} // namespace
