#include "platform/file.h"

#include "platform/posix/file_util.h"

namespace platform {

bool ReplaceFile(const std::string& path, std::string_view content) {
    return posix::ReplaceFileAtomically(path, content, 0600);
}

} // namespace platform
