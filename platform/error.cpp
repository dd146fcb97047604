#include "platform/error.h"

namespace platform {

void ThrowUnableToWrite(const std::string& path) {
    throw Error("Unable to write to " + path);
}

void ThrowFailedToSetData(const std::string& valueName) {
    throw Error("Failed to set data for '" + valueName + "'");
}

void ThrowFailedToCreateKey(const std::string& keyPath) {
    throw Error("Failed to create key " + keyPath);
}

void ThrowInvalidDataType(const std::string& valueName) {
    throw Error("Invalid data type for '" + valueName + "'");
}

void ThrowFailedToGetData(const std::string& valueName) {
    throw Error("Failed to get data for '" + valueName + "'");
}

} // namespace platform
