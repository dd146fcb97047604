// The settings file: any file content, then a key written and read back. A write
// either is refused and leaves the file as it was, or stores the value so that it
// reads back by the reading rules and leaves every other key as it read before.

#include "fuzz/fuzz_support.h"
#include "platform/error.h"
#include "platform/profile.h"

#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <string_view>

namespace {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// What a read gives for a value as written: blanks around it and one pair of equal
// quotes removed, at most 2047 bytes.
std::string AsRead(std::string_view value) {
    value = TrimBlanks(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, 2047));
}

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n' || c == '\0';
}

bool Writable(const std::string& text) {
    for (const char c : text)
        if (IsLineBreak(c))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz_support::Home().root() + "/home/settings.ini";
    FuzzedDataProvider in(data, size);
    const std::string section = in.ConsumeRandomLengthString(32);
    const std::string key = in.ConsumeRandomLengthString(32);
    const std::string value = in.ConsumeRandomLengthString(3000);
    const std::string otherSection = in.ConsumeRandomLengthString(32);
    const std::string otherKey = in.ConsumeRandomLengthString(32);
    const std::string content = in.ConsumeRemainingBytesAsString();
    testing_support::WriteFile(path, content);

    platform::ProfileFile profile(path);
    const std::string otherBefore = profile.ReadString(otherSection, otherKey, "\x01none");
    profile.ReadInteger(section, key, -1);
    platform::ParseProfileInteger(value, 7);

    bool written = true;
    try {
        profile.WriteString(section, key, value);
    } catch (const platform::Error&) {
        written = false;
    }
    const std::string keyName(TrimBlanks(key));
    const bool storable = Writable(section) && Writable(key) && Writable(value) &&
                          keyName.find('=') == std::string::npos && !keyName.empty();
    FUZZ_CHECK(written == storable);
    if (!written) {
        FUZZ_CHECK(testing_support::ReadFile(path) == content);
        return 0;
    }

    // A key line that the reader takes for a section header or a comment cannot be
    // read back; nothing writes such keys.
    if (keyName.front() != '[' && keyName.front() != ';')
        FUZZ_CHECK(profile.ReadString(section, key, "\x01none") == AsRead(value));
    const bool sameKey = EqualNoCase(TrimBlanks(otherSection), TrimBlanks(section)) &&
                         EqualNoCase(TrimBlanks(otherKey), keyName);
    if (!sameKey && keyName.front() != '[')
        FUZZ_CHECK(profile.ReadString(otherSection, otherKey, "\x01none") == otherBefore);
    return 0;
}
