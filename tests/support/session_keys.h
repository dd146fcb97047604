#pragma once

#include "platform/registry.h"

#include <string>

namespace testing_support {

// PuTTY's sessions key as the registry backends take it, and the key of a session under it
// by its key name.
inline const std::string kSessionsKey = platform::SessionsKey;

inline std::string KeyPath(const std::string& keyName) {
    return kSessionsKey + "\\" + keyName;
}

} // namespace testing_support
