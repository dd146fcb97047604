#include "platform/harden.h"

namespace platform {

// Windows has no switch of a process's own that keeps the user's other processes out.
void HardenProcess() {}

} // namespace platform
