#pragma once

#include "platform/process.h"

#include <string>

// Builds the command that starts PuTTY.
//
// Session mode loads the saved session `target` ("-load") and adds "-l user" and the
// password when they are not empty. Host mode takes `target` as an address
// "[protocol:// or protocol/]host[:port][/anything]" and falls back to
// `defaultProtocol` ("raw", "telnet", "ssh", "rlogin", or "" for none); `user` and
// `password` are ignored there.
//
// Both native forms are filled in: the Windows command line (the quoted path, then
// -load, -l and -pw with values quoted by the Windows argument rules), and the POSIX
// argument vector, where the password is never an argument but travels as the
// command's secret behind "-pwfile".
platform::ProcessCommand BuildPuttyCommand(const std::string& puttyPath, const std::string& target,
                                           const std::string& user, const std::string& password,
                                           bool hostMode, const std::string& defaultProtocol);

// The n-th field of `text` cut at the one-character `separator` (0 is the first);
// past the last separator, the rest of the text.
std::string SplitField(const std::string& separator, const std::string& text, int n);

// Removes every byte from 0x00 to 0x20 at both ends.
std::string Trim(const std::string& text);

// `value` in double quotes by the Windows argument rules: a quote inside becomes \",
// and backslashes before a quote or before the closing quote are doubled.
std::string QuoteWindowsArgument(const std::string& value);
