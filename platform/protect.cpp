#include "platform/protect.h"

namespace platform {

std::optional<std::string> Unprotect(const std::string& stored) {
    UnprotectResult result = UnprotectStored(stored);
    if (result.status != UnprotectStatus::Opened)
        return std::nullopt;
    return std::move(result.secret);
}

} // namespace platform
