// Whole-file replacement for Windows: a temporary file beside the target, flushed,
// then moved over it in one step.

#include "platform/file.h"

#include <algorithm>
#include <windows.h>

// windows.h maps this name onto ReplaceFileA; ours is the platform's own.
#undef ReplaceFile

namespace platform {

namespace {

bool WriteAll(HANDLE file, std::string_view content) {
    for (std::size_t at = 0; at < content.size();) {
        DWORD done = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - at, 1 << 20));
        if (!WriteFile(file, content.data() + at, chunk, &done, nullptr) || done == 0)
            return false;
        at += done;
    }
    return true;
}

bool WriteAndFlush(const std::string& path, const FileWriter& write) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool written = write([file](std::string_view piece) { return WriteAll(file, piece); });
    written = written && FlushFileBuffers(file);
    return CloseHandle(file) && written;
}

} // namespace

bool ReplaceFile(const std::string& path, std::string_view content) {
    return ReplaceFile(path, [content](const PutPiece& put) { return put(content); });
}

bool ReplaceFile(const std::string& path, const FileWriter& write) {
    // A read-only file is refused, as writing it in place would be.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    // The temporary file lies in the target's directory, so the move is a rename.
    const std::size_t slash = path.find_last_of("\\/");
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    char temporary[MAX_PATH];
    if (!GetTempFileNameA(directory.c_str(), "qv~", 0, temporary))
        return false;
    if (!WriteAndFlush(temporary, write)) {
        DeleteFileA(temporary);
        return false;
    }
    if (!MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporary);
        return false;
    }
    return true;
}

} // namespace platform
