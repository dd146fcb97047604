#include "platform/file.h"

#include "platform/posix/file_util.h"

namespace platform {

bool ReplaceFile(const std::string& path, std::string_view content) {
    // What the caller names is the file it means: a link someone else planted there is
    // replaced, never written through to one of our files.
    return posix::ReplaceFileAtomically(path, content, 0600, posix::ForeignLink::ReplaceLink);
}

} // namespace platform
