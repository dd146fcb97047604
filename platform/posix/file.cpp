#include "platform/file.h"

#include "platform/posix/file_util.h"

namespace platform {

bool ReplaceFile(const std::string& path, std::string_view content) {
    return ReplaceFile(path, [content](const PutPiece& put) { return put(content); });
}

bool ReplaceFile(const std::string& path, const FileWriter& write) {
    // What the caller names is the file it means: a link someone else planted there is
    // replaced, never written through to one of our files.
    return posix::ReplaceFileAtomically(
        path,
        [&write](int fd) {
            return write([fd](std::string_view piece) { return posix::WriteAll(fd, piece); });
        },
        0600, posix::ForeignLink::ReplaceLink);
}

} // namespace platform
