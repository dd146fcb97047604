// The parts of ProfileFile that both backends share: numbers and truth values are
// text read and written through the backend's ReadString / WriteString.

#include "platform/profile.h"

#include "platform/error.h"

#include <cstdint>
#include <limits>
#include <string_view>

namespace platform {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool HoldsLineBreak(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

} // namespace

ProfileFile::ProfileFile(std::string path)
    : m_path(std::move(path)) {}

// A line break would end the line early and the rest would read as another key; an '='
// in the key would read back as part of the value; a blank key names no key at all.
void ProfileFile::RefuseWhatLinesCannotHold(const std::string& section, const std::string& key,
                                            const std::string& value) const {
    if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value) ||
        key.find('=') != std::string::npos || key.find_first_not_of(" \t") == std::string::npos)
        ThrowUnableToWrite(m_path);
}

int ProfileFile::ReadInteger(const std::string& section, const std::string& key,
                             int defaultValue) const {
    return ParseProfileInteger(ReadString(section, key, ""), defaultValue);
}

bool ProfileFile::ReadBool(const std::string& section, const std::string& key,
                           bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void ProfileFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void ProfileFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

int ParseProfileInteger(const std::string& text, int defaultValue) {
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }

    bool hex = false;
    if (at < text.size() && (text[at] == '$' || text[at] == 'x' || text[at] == 'X')) {
        hex = true;
        at += 1;
    } else if (at + 1 < text.size() && text[at] == '0' &&
               (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        hex = true;
        at += 2;
    }
    if (at == text.size())
        return defaultValue; // no digits at all

    if (hex) {
        std::uint32_t pattern = 0;
        int significant = 0;
        for (; at < text.size(); ++at) {
            const char c = text[at];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return defaultValue;
            if (significant > 0 || digit != 0)
                ++significant;
            if (significant > 8)
                return defaultValue;
            pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
        }
        if (negative)
            pattern = 0u - pattern;
        return static_cast<int>(pattern); // two's complement: the 32-bit pattern as is
    }

    std::int64_t magnitude = 0;
    const std::int64_t limit = negative ? std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1
                                        : std::numeric_limits<std::int32_t>::max();
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9')
            return defaultValue;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit)
            return defaultValue;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

} // namespace platform
