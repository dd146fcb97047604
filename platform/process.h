#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Which form of ProcessCommand this platform starts: the command line (Windows) or
// the argument vector with its secret (POSIX). Whoever builds a command fills only
// that form, so a password put on a Windows command line never exists elsewhere.
#ifdef _WIN32
inline constexpr bool kUsesCommandLine = true;
#else
inline constexpr bool kUsesCommandLine = false;
#endif

// A program to start, in the form of this platform (kUsesCommandLine).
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

// POSIX: the longest secret that can be sent. With its newline it fits in PIPE_BUF
// (4096 on Linux), the least a pipe holds, so writing it before the child runs can
// never block.
inline constexpr std::size_t kMaxSecretLength = 4095;

// Starts the program and returns at once; nothing waits for it or reads its output.
// Returns whether it was started. POSIX: no shell; argv[0] is executed as given (a
// bare name is looked up on PATH); the child runs in a session of its own with no
// blocked signals, default dispositions and no descriptors of ours but 0-2 (and the
// secret's, as 3), and is reaped when it ends, with no effect on the program's other
// children. A secret longer than kMaxSecretLength or holding CR, LF or NUL (which
// PuTTY would read only in part) is not sent: the start fails. The copy of the secret
// written to the pipe is wiped; the command's own fields are the caller's to wipe.
// Windows: a command line holding NUL, which WinExec would cut short there, is not
// started.
bool StartProcess(const ProcessCommand& command);

} // namespace platform
