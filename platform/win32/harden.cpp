#include "platform/harden.h"

namespace platform {

// Windows has no switch of a process's own that keeps the user's other processes out.
void HardenProcess() {}

void RunInspectable(const std::function<void()>& call) {
    call();
}

// Nothing is ever opened, so there is nothing to refuse.
void NoteSecretHandled() {}

} // namespace platform
