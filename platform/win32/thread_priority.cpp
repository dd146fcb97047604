#include "platform/thread_priority.h"

#include <windows.h>

namespace platform {

void LowerThisThreadsPriority() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
}

} // namespace platform
