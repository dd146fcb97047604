#include "launch/open_decision.h"

#include "platform/protect.h"

namespace {

// The stored form is never handed on as if it were the password.
std::string PasswordFromStored(const std::string& stored, const UnprotectStep& unprotect) {
    if (!platform::IsProtected(stored))
        return stored;
    return unprotect(stored).value_or(std::string());
}

} // namespace

OpenDecision DecideOpen(const OpenRequest& request, const UnprotectStep& unprotect) {
    if (request.dialogBusy) {
        if (request.autoLogin && request.keyExists && !request.storedUserName.empty()) {
            std::string password = PasswordFromStored(request.storedUserPW, unprotect);
            if (!password.empty())
                return LaunchNow{{request.storedUserName, std::move(password)}, false, false};
        }
        return BringDialogForward{};
    }

    const Login loaded =
        request.keyExists
            ? Login{request.storedUserName, PasswordFromStored(request.storedUserPW, unprotect)}
            : request.previous;
    if (request.autoLogin && !loaded.user.empty() && !loaded.password.empty())
        return LaunchNow{loaded, !request.keyExists, true};
    return AskForLogin{loaded};
}
