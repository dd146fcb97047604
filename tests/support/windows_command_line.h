#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Reads one argument at the start of `text` by the rules of the Microsoft C runtime
// (which PuTTY's split_into_argv copies): 2n backslashes before a quote give n and the
// quote opens or closes quoting, 2n+1 give n and a literal quote, other backslashes
// stand as they are, "" inside quotes is a literal quote, and a blank (space or tab)
// outside quotes ends the argument. `consumed` is set to the bytes read.
std::string ParseWindowsArgument(const std::string& text, std::size_t* consumed);

// Splits a whole command line as the C runtime builds argv: the program name runs to
// the next quote when it starts with one (no escapes there), else to the first blank;
// then each argument after any run of blanks.
std::vector<std::string> SplitWindowsCommandLine(const std::string& line);

} // namespace testing_support
