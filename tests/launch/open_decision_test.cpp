// The decision is made with the real protection of this platform: a password
// protected here is turned back, one whose protected form is damaged is not.

#include "launch/open_decision.h"

#include "platform/protect.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using testing_support::TestHome;

void PrintTo(const Login& login, std::ostream* out) {
    *out << "{user \"" << login.user << "\", password \"" << login.password << "\"}";
}

void PrintTo(const LaunchNow& launch, std::ostream* out) {
    *out << "launch with ";
    PrintTo(launch.login, out);
    *out << (launch.hostMode ? " in host mode" : " in session mode")
         << (launch.replacesLoaded ? ", loaded" : ", loaded values kept");
}

void PrintTo(const AskForLogin& ask, std::ostream* out) {
    *out << "ask with ";
    PrintTo(ask.prefill, out);
    if (ask.keyUnavailable)
        *out << ", saying that the key is out of reach";
}

void PrintTo(const BringDialogForward&, std::ostream* out) {
    *out << "bring the dialog forward";
}

namespace {

// Stand for UserPW values made at run time.
const std::string kProtected = "<s3cret, protected>";
const std::string kDamaged = "<protected, damaged>";
// Protected with a key the desktop's keyring holds, which cannot be reached now.
const std::string kOutOfReach = "<protected, key out of reach>";

struct OpenCase {
    const char* what;
    bool keyExists;
    std::string userName;
    std::string userPW;
    bool autoLogin;
    bool dialogBusy;
    Login previous;
    OpenDecision decision;
};

const Login kPrevious{"bob", "old pw"};

const OpenCase kOpenCases[] = {
    {"Auto-Login with both values stored launches with them", true, "root", "s3cret", true, false,
     kPrevious, LaunchNow{{"root", "s3cret"}, false, true}},
    {"Auto-Login with a protected password launches with it turned back",
     true,
     "root",
     kProtected,
     true,
     false,
     {},
     LaunchNow{{"root", "s3cret"}, false, true}},
    {"a plain-text password is taken as it stands, blanks and all",
     true,
     "root",
     " pa ss ",
     true,
     false,
     {},
     LaunchNow{{"root", " pa ss "}, false, true}},
    {"Auto-Login with only a password stored asks", true, "", "s3cret", true, false, kPrevious,
     AskForLogin{{"", "s3cret"}}},
    {"Auto-Login with only a user name stored asks with the name", true, "root", "", true, false,
     kPrevious, AskForLogin{{"root", ""}}},
    {"Auto-Login with nothing stored asks with empty fields, not the previous values", true, "", "",
     true, false, kPrevious, AskForLogin{}},
    {"a protected password that cannot be turned back counts as none",
     true,
     "root",
     kDamaged,
     true,
     false,
     {},
     AskForLogin{{"root", ""}}},
    {"without Auto-Login the stored values prefill the dialog",
     true,
     "root",
     kProtected,
     false,
     false,
     {},
     AskForLogin{{"root", "s3cret"}}},
    {"a missing key keeps the previous values and launches in host mode", false, "", "", true,
     false, kPrevious, LaunchNow{kPrevious, true, true}},
    {"a missing key without Auto-Login asks with the previous values", false, "", "", false, false,
     kPrevious, AskForLogin{kPrevious}},
    {"a missing key with no previous values asks with empty fields",
     false,
     "",
     "",
     true,
     false,
     {},
     AskForLogin{}},
    {"a busy dialog lets Auto-Login with both values launch and keeps its request", true, "root",
     kProtected, true, true, kPrevious, LaunchNow{{"root", "s3cret"}, false, false}},
    {"a busy dialog is brought forward without Auto-Login", true, "root", "s3cret", false, true,
     kPrevious, BringDialogForward{}},
    {"a busy dialog is brought forward when only a user name is stored", true, "root", "", true,
     true, kPrevious, BringDialogForward{}},
    {"a busy dialog is brought forward when only a password is stored", true, "", "s3cret", true,
     true, kPrevious, BringDialogForward{}},
    {"a busy dialog is brought forward when the password cannot be turned back", true, "root",
     kDamaged, true, true, kPrevious, BringDialogForward{}},
    {"a busy dialog is brought forward for a missing key, previous values or not", false, "", "",
     true, true, kPrevious, BringDialogForward{}},
    {"a password whose key is out of reach asks, and says so, whatever Auto-Login says", true,
     "root", kOutOfReach, true, false, kPrevious, AskForLogin{{"root", ""}, true}},
    {"without Auto-Login the dialog says so too", true, "", kOutOfReach, false, false, kPrevious,
     AskForLogin{{"", ""}, true}},
    {"a busy dialog is brought forward when the key is out of reach", true, "root", kOutOfReach,
     true, true, kPrevious, BringDialogForward{}},
};

TEST(DecideOpen, FollowsTheStoredLoginAutoLoginAndTheDialog) {
    TestHome home;
    const std::string protectedPassword = platform::Protect("s3cret");
    const std::string damagedPassword = protectedPassword.substr(0, protectedPassword.size() - 4);
    ASSERT_TRUE(platform::IsProtected(damagedPassword));

    // The keyring's answer stands in for the one value: the real one is tested with
    // gnome-keyring-daemon (tests/dbus).
    const std::string outOfReach = std::string(platform::kProtectedMarker) + "out-of-reach";
    const UnprotectStep unprotect = [&](const std::string& stored) {
        return stored == outOfReach
                   ? platform::UnprotectResult{platform::UnprotectStatus::KeyUnavailable, {}}
                   : platform::UnprotectStored(stored);
    };
    for (const auto& c : kOpenCases) {
        OpenRequest request;
        request.keyExists = c.keyExists;
        request.storedUserName = c.userName;
        request.storedUserPW = c.userPW == kProtected    ? protectedPassword
                               : c.userPW == kDamaged    ? damagedPassword
                               : c.userPW == kOutOfReach ? outOfReach
                                                         : c.userPW;
        request.autoLogin = c.autoLogin;
        request.dialogBusy = c.dialogBusy;
        request.previous = c.previous;
        EXPECT_EQ(DecideOpen(request, unprotect), c.decision) << c.what;
    }
}

} // namespace
