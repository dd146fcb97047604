#include "platform/harden.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace platform {

void HardenProcess() {
#ifdef __linux__
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

} // namespace platform
