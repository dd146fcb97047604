#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The one error type the platform layer raises. Its message is shown to the user
// as it stands by the default error handler: the registry, the profile file and the
// data protection use the fixed texts below with the offending name or path filled
// in; the named mutex says which step of claiming it failed, and its caller puts
// that behind a text of its own.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Unable to write to <path>"
[[noreturn]] void ThrowUnableToWrite(const std::string& path);
// "Failed to set data for '<name>'"
[[noreturn]] void ThrowFailedToSetData(const std::string& valueName);
// "Failed to create key <path>"
[[noreturn]] void ThrowFailedToCreateKey(const std::string& keyPath);
// "Invalid data type for '<name>'"
[[noreturn]] void ThrowInvalidDataType(const std::string& valueName);
// "Failed to get data for '<name>'"
[[noreturn]] void ThrowFailedToGetData(const std::string& valueName);

} // namespace platform
