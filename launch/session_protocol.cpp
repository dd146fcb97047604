#include "launch/session_protocol.h"

#include <algorithm>
#include <array>

bool PuttyTakesPassword(std::string_view protocol) {
    // PuTTY's protocols other than SSH, by the names it stores ("ssh-connection" is SSH
    // without its login layer: no password there either).
    constexpr std::array<std::string_view, 6> kOthers{"raw",    "telnet", "rlogin",
                                                      "serial", "supdup", "ssh-connection"};
    return std::find(kOthers.begin(), kOthers.end(), protocol) == kOthers.end();
}
