#pragma once

#include <string_view>

// Whether PuTTY takes a password (-pw, -pwfile) for a saved session whose "Protocol"
// value is `protocol`. PuTTY takes one only for SSH and refuses the whole command line
// otherwise, starting nothing. A value PuTTY does not know, an empty one and none at all
// mean its default protocol, SSH; the names are matched exactly, as PuTTY matches them.
bool PuttyTakesPassword(std::string_view protocol);
