#include "platform/harden.h"

#include <atomic>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace platform {

namespace {

std::atomic<bool> secretHandled{false};

} // namespace

void HardenProcess() {
#ifdef __linux__
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

void RunInspectable(const std::function<void()>& call) {
#ifdef __linux__
    // Opened only where it was closed; a process that was never hardened stays as it is.
    const bool open = !secretHandled && prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
    if (open)
        prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    struct Close {
        bool open;
        ~Close() {
            if (open)
                prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
        }
    } close{open};
#endif
    call();
}

void NoteSecretHandled() {
    secretHandled = true;
}

} // namespace platform
