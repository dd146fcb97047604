#pragma once

#include "launch/refusal.h"
#include "platform/process.h"

#include <string>
#include <variant>
#include <vector>

// The command that starts PuTTY, or why none may start.
using PuttyCommand = std::variant<platform::ProcessCommand, Refusal>;

// Builds the command that starts PuTTY, in the one form this platform starts
// (platform::kUsesCommandLine); the other form stays empty.
//
// Session mode loads the saved session `target` ("-load") and adds "-l user" and the
// password when they are not empty; a password PasswordProblem finds fault with is
// refused with its words. The password is left out, and so never refused, when the
// session's "Protocol" value `sessionProtocol` ("" when it has none) names a protocol
// PuTTY takes none for (PuttyTakesPassword): PuTTY would refuse it and start nothing. Host mode
// reads `target` as an address by ParseQuickConnectAddress, with `defaultProtocol` ("ssh",
// "telnet", ... or "" for none) where none is typed, and passes on its refusal; `user` and
// `password` are ignored there. An empty host starts PuTTY bare.
//
// Windows: the quoted path, then the options with the values (session, user,
// password after -pw, host) quoted by the Windows argument rules; a protocol or port
// only when a blank or quote would split it. POSIX: the argument vector, where the
// password is never an argument but travels as the command's secret behind "-pwfile".
PuttyCommand BuildPuttyCommand(const std::string& puttyPath, const std::string& target,
                               const std::string& user, const std::string& password, bool hostMode,
                               const std::string& defaultProtocol,
                               const std::string& sessionProtocol);

// `value` in double quotes by the Windows argument rules: a quote inside becomes \",
// and backslashes before a quote or before the closing quote are doubled.
std::string QuoteWindowsArgument(const std::string& value);

// The command that starts PuTTY with `arguments` as they stand, each one argument that
// PuTTY receives unchanged: the argument vector on POSIX; on Windows the quoted path
// followed by the arguments, each quoted when it is empty or holds a blank or a quote.
platform::ProcessCommand BuildPuttyCommand(const std::string& puttyPath,
                                           const std::vector<std::string>& arguments);
