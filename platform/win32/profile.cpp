// ProfileFile for Windows: the system's own profile functions.

#include "platform/profile.h"

#include "platform/error.h"

#include <string_view>
#include <windows.h>

namespace platform {

namespace {

constexpr DWORD kReadBufferSize = 2048;

bool HoldsLineBreak(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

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
    // WritePrivateProfileString would store these as they are and break the file's
    // lines (a value "x\nOther=y" would add a key); an '=' in the key would be read
    // back as part of the value, and a blank key names no key at all.
    if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value) ||
        key.find('=') != std::string::npos || key.find_first_not_of(" \t") == std::string::npos)
        ThrowUnableToWrite(m_path);
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), m_path.c_str()))
        ThrowUnableToWrite(m_path);
}

} // namespace platform
