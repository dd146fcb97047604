#pragma once

#include "platform/protect.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

// A user name and password an open works with.
struct Login {
    std::string user;
    std::string password;

    bool operator==(const Login&) const = default;
};

struct OpenRequest {
    // Whether the session's key opened; without it the stored values are not read.
    bool keyExists = false;
    // The key's "UserName" and "UserPW"; UserPW is plain text or the protected form
    // (platform::IsProtected).
    std::string storedUserName;
    std::string storedUserPW;
    bool autoLogin = false;
    // The login dialog is already serving another request.
    bool dialogBusy = false;
    // The values the previous open loaded; a session without a key keeps them.
    Login previous;
};

// Start PuTTY at once. In host mode the session's name is opened as an address.
struct LaunchNow {
    Login login;
    bool hostMode = false;
    // Whether `login` becomes the loaded values and the session the opened one. A
    // launch past a busy dialog leaves the dialog's request as it is.
    bool replacesLoaded = false;

    bool operator==(const LaunchNow&) const = default;
};

// Show the login dialog for this session, prefilled; the prefill becomes the loaded
// values.
struct AskForLogin {
    Login prefill;
    // The stored password could not be read because the key to it is out of reach (the
    // desktop's keyring cannot be reached): the dialog says so.
    bool keyUnavailable = false;

    bool operator==(const AskForLogin&) const = default;
};

// Bring the busy dialog forward and change nothing.
struct BringDialogForward {
    bool operator==(const BringDialogForward&) const = default;
};

using OpenDecision = std::variant<LaunchNow, AskForLogin, BringDialogForward>;

// Turns a protected UserPW back into the password, or says why it cannot
// (platform::UnprotectStored, which may raise platform::Error).
using UnprotectStep = std::function<platform::UnprotectResult(const std::string&)>;

// What opening a saved session does.
//
// A plain-text UserPW is the password; a protected one is turned back by `unprotect`,
// and one that cannot be counts as no password; when its key is out of reach, nothing
// launches and the dialog asks, saying so (keyUnavailable). With the dialog free: the stored
// values are loaded (a session without a key keeps `previous` and opens in host
// mode), and Auto-Login with both a user name and a password launches, anything else
// asks with the loaded values. With the dialog busy: only Auto-Login with both values
// stored launches, with those values; anything else brings the dialog forward.
// `unprotect` is called only when the stored password is needed and protected.
OpenDecision DecideOpen(const OpenRequest& request, const UnprotectStep& unprotect);
