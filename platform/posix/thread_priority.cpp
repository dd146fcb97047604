#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace platform {

void LowerThisThreadsPriority() {
#ifdef __linux__
    // Linux keeps a nice value per thread, and setpriority() takes a thread's id for it.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#endif
}

} // namespace platform
