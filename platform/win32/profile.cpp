// ProfileFile for Windows: the system's own profile functions.

#include "platform/profile.h"

#include "platform/error.h"

#include <windows.h>

namespace platform {

namespace {

constexpr DWORD kReadBufferSize = 2048;

} // namespace

std::string ProfileFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const {
    char buffer[kReadBufferSize];
    const DWORD length =
        GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), buffer,
                                 kReadBufferSize, m_path.c_str());
    return std::string(buffer, length);
}

void ProfileFile::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
    // WritePrivateProfileString would store these as they are and break the file.
    RefuseWhatLinesCannotHold(section, key, value);
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), m_path.c_str()))
        ThrowUnableToWrite(m_path);
}

} // namespace platform
