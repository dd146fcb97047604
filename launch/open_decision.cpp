#include "launch/open_decision.h"

#include "platform/protect.h"

namespace {

// The stored form is never handed on as if it were the password.
platform::UnprotectResult PasswordFromStored(const std::string& stored,
                                             const UnprotectStep& unprotect) {
    if (!platform::IsProtected(stored))
        return {platform::UnprotectStatus::Opened, stored};
    return unprotect(stored);
}

} // namespace

OpenDecision DecideOpen(const OpenRequest& request, const UnprotectStep& unprotect) {
    if (request.dialogBusy) {
        if (request.autoLogin && request.keyExists && !request.storedUserName.empty()) {
            platform::UnprotectResult stored = PasswordFromStored(request.storedUserPW, unprotect);
            if (!stored.secret.empty())
                return LaunchNow{{request.storedUserName, std::move(stored.secret)}, false, false};
        }
        return BringDialogForward{};
    }

    if (!request.keyExists) {
        if (request.autoLogin && !request.previous.user.empty() &&
            !request.previous.password.empty())
            return LaunchNow{request.previous, true, true};
        return AskForLogin{request.previous};
    }
    platform::UnprotectResult stored = PasswordFromStored(request.storedUserPW, unprotect);
    Login loaded{request.storedUserName, std::move(stored.secret)};
    if (request.autoLogin && !loaded.user.empty() && !loaded.password.empty())
        return LaunchNow{std::move(loaded), false, true};
    return AskForLogin{std::move(loaded),
                       stored.status == platform::UnprotectStatus::KeyUnavailable};
}
