#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Replaces the file at `path` with `content`, complete or not at all: a crash or a
// refused write leaves any earlier file as it was. An existing file of ours keeps its
// mode; a new one, and the temporary file on the way, is readable by its owner alone,
// as it may hold stored logins (Windows: a new file takes the access rules of its
// directory, as every file there does). A file that is read-only for this user is
// refused, as an in-place write would be. POSIX: a file that belongs to another user
// is refused too, so our content never lands in a file its owner lets others read; a
// symbolic link at `path` is written through only when it is ours (or root's); one
// that someone else owns is replaced by a new file, so a link planted in a shared
// directory never redirects the write onto another of our files.
// Returns whether the file now holds `content`.
bool ReplaceFile(const std::string& path, std::string_view content);

// Hands the next piece of the content on; false when it could not be written.
using PutPiece = std::function<bool(std::string_view piece)>;
// Writes the whole content through the function it is given; false to give up.
using FileWriter = std::function<bool(const PutPiece& put)>;

// The same, with the content written piece by piece, for content too large to hold in
// memory whole. Nothing is replaced when `write` gives up or a piece cannot be written.
bool ReplaceFile(const std::string& path, const FileWriter& write);

} // namespace platform
