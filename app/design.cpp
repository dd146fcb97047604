#include "app/design.h"

namespace app {

namespace {

constexpr DesignedControl kLoginControls[] = {
    {LoginControl::GroupBox, "gb_UserName", " Auto-login Input", {8, 8, 321, 113}},
    {LoginControl::Label1, "Label1", "UserName :", {8, 24, 56, 13}},
    {LoginControl::UserName, "edt_UserName", "", {72, 20, 241, 21}},
    {LoginControl::SaveName, "cb_SaveName", "Save", {72, 45, 49, 17}},
    {LoginControl::Label2, "Label2", "UserPW :", {8, 72, 46, 13}},
    {LoginControl::UserPW, "edt_UserPW", "", {72, 68, 241, 21}},
    {LoginControl::SavePW, "cb_SavePW", "Save", {72, 93, 49, 17}},
    {LoginControl::Open, "btn_Open", "&OPEN", {174, 128, 75, 25}},
    {LoginControl::Cancel, "btn_Cancel", "&Cancel", {256, 128, 75, 25}},
    {LoginControl::Notice, "lbl_Notice", "", {8, 124, 160, 33}},
};

} // namespace

std::string FilterLine(const std::string& filter) {
    return "Filter: " + filter;
}

std::span<const DesignedControl> LoginControls() {
    return kLoginControls;
}

bool InGroupBox(LoginControl control) {
    return control != LoginControl::GroupBox && control != LoginControl::Open &&
           control != LoginControl::Cancel && control != LoginControl::Notice;
}

} // namespace app
