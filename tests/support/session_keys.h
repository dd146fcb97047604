#pragma once

#include <string>

namespace testing_support {

// PuTTY's sessions key as the registry backends take it, and the key of a session under it
// by its key name.
inline const std::string kSessionsKey = "\\Software\\SimonTatham\\PuTTY\\Sessions";

inline std::string KeyPath(const std::string& keyName) {
    return kSessionsKey + "\\" + keyName;
}

} // namespace testing_support
