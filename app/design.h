#pragma once

#include "app/face.h"

#include <span>
#include <string>

// The windows as designed: their geometry in pixels at 96 dots per inch and their fixed
// texts, which each face draws as it can (a face with wider fonts widens a caption).
namespace app {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The main window (frm_Main), until the settings give its place and size.
inline constexpr WindowGeometry kMainWindowDesign{162, 270, 192, 107};
// pnl_FastOpen along the top; in it sbtn_mini and the quick-connect box cb_FastOpen, which
// stays kFastOpenNarrower pixels narrower than the panel. The list lbx_Sessions fills the
// rest, its items kListItemHeight high, with the filter line under it while a filter is
// typed.
inline constexpr int kFastOpenHeight = 26;
inline constexpr Rect kMiniButton{2, 3, 15, 20};
inline constexpr const char* kMiniCaption = "_";
inline constexpr Rect kFastOpenBox{18, 3, 127, 20};
inline constexpr int kFastOpenNarrower = 19;
inline constexpr const char* kFastOpenText = "Input HostName or IP";
inline constexpr int kListItemHeight = 13;
// The session context menu opens this far right of and below where it is asked for.
inline constexpr int kMenuOffset = 5;

// The filter line's text for the typed `filter`.
std::string FilterLine(const std::string& filter);

// The login dialog (frm_InputUser): its client area and caption, and its controls (the
// group box's own in its coordinates, the rest in the dialog's: InGroupBox()).
inline constexpr int kLoginWidth = 339;
inline constexpr int kLoginHeight = 159;
inline constexpr const char* kLoginCaption = "Quorvel - Auto Login";

enum class LoginControl {
    GroupBox, // gb_UserName, which holds the labels, edits and boxes
    Label1,
    UserName,
    SaveName,
    Label2,
    UserPW,
    SavePW,
    Open,
    Cancel,
    Notice, // a line of text left of the buttons, shown only when there is something to say
};

struct DesignedControl {
    LoginControl control;
    const char* name;
    const char* caption;
    Rect rect;
};

std::span<const DesignedControl> LoginControls();

// Whether `control` lies in the group box, placed in its coordinates.
bool InGroupBox(LoginControl control);

} // namespace app
