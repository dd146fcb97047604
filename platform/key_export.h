#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// A session the export could not carry, by its display name.
struct LeftOutSession {
    enum class Why {
        Unreadable,       // its file could not be read, or is larger than any session file
        SameKeyOnWindows, // its Windows key name equals an earlier one but for letter case
    };
    std::string name;
    Why why = Why::Unreadable;
    std::string keptName; // SameKeyOnWindows: the session exported under that key
};

struct KeyExport {
    bool written = false; // whether this call wrote the file
    std::size_t valuesLeftOut = 0;
    std::vector<LeftOutSession> sessionsLeftOut;
};

// "regedit /E <path> HKEY_CURRENT_USER<keyPath>": writes the key with its values and
// subkeys to `path` as the registry editor's .reg file (UTF-16LE with a byte-order
// mark, CRLF line ends, the "Windows Registry Editor Version 5.00" header, then a
// block per key, each after a blank line, and a blank line at the end). `written` is
// false when the key does not exist, as the editor fails on a missing key.
//
// Windows: the registry editor itself, through ShellExecuteEx (verb "open", SW_SHOW,
// the current directory), waited for; `written` says whether this run wrote `path`:
// the file is there and did not exist before, or its last write time has changed (the
// editor's exit code says nothing: Wine's is 0 even for a missing key). Nothing is
// ever counted as left out there.
//
// POSIX: only the sessions key exists, and our own writer produces the file the
// editor would write for PuTTY for Windows:
// - Key names are PuTTY for Windows' names (WindowsKeyName). Sessions come in the
//   registry editor's order: by that key name compared in upper case. Windows keeps
//   one key for names that differ only in letter case, where importing would merge
//   two sessions into one: the later of them is left out (SameKeyOnWindows).
// - Each session file is opened once, without blocking and only when it is a regular
//   file, and read in pieces, the file and the export alike, so that memory grows with
//   the value names and never with the size of a value. One over the session size
//   limit is not read at all: such a session, and one that cannot be read, is left out
//   (Unreadable). A read that fails halfway through a session fails the export.
// - Values come in their stored order, the first of equal names winning. PuTTY's
//   integer settings are written as "Name"=dword:xxxxxxxx (PuTTY for Windows reads
//   them only from a DWORD), with the value PuTTY for Unix reads from the text: atoi,
//   so " 80x" is 80, "junk" and "" are 0, and -1 is ffffffff. Every other value is
//   "Name"="text" with "\" and """ escaped; its bytes are read as UTF-8 when they are
//   valid UTF-8, else as Windows-1252, and end at a NUL byte, as PuTTY reads them.
// - No line break or NUL can reach the file inside a name or value, where it would
//   end a line early and could start a [key] line of its own: a value whose name
//   holds CR or NUL is left out and counted in `valuesLeftOut`, and so is one whose
//   name is longer than the registry holds (16,383 characters).
// - The file is written by ReplaceFile (platform/file.h), a piece at a time:
//   atomically, an earlier file of ours keeps its mode, a new one is private, another
//   user's file is refused and a stranger's link at `path` is replaced.
KeyExport ExportKey(const std::string& path, const std::string& keyPath);

} // namespace platform
