#pragma once

#include <string>
#include <vector>

namespace platform {

// A program to start, in both native forms: each backend uses the one that is its own.
struct ProcessCommand {
    // What the Windows backend hands to WinExec (SW_SHOWNORMAL).
    std::string commandLine;
    // What the POSIX backend hands to posix_spawn: argv[0] is the executable's path.
    std::vector<std::string> argv;
    // POSIX only: when not empty, written followed by a newline into a pipe whose
    // read end only the child inherits; each argv element equal to kSecretFileArgument
    // is replaced by that pipe's path ("/dev/fd/N"). The secret never appears in any
    // process's arguments and never touches the disk.
    std::string secret;
};

inline constexpr const char* kSecretFileArgument = "\x01secret-file";

// Starts the program and returns at once; nothing waits for it or reads its output.
// Returns whether it was started. POSIX: no shell; argv[0] is executed as given (a
// bare name is looked up on PATH); the child runs in a session of its own with no
// blocked signals, default dispositions and no descriptors of ours but 0-2 (and the
// secret's, as 3), and is reaped when it ends, with no effect on the program's other
// children. A secret longer than 4095 bytes or holding CR, LF or NUL (which PuTTY
// would read only in part) is not sent: the start fails.
bool StartProcess(const ProcessCommand& command);

} // namespace platform
