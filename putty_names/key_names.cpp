#include "putty_names/key_names.h"

#include "putty_names/windows_1252.h"
#include "text/ascii.h"

namespace {

// PuTTY for Windows' escape_registry_key (windows/utils/escape_registry_key.c):
// space, "\", "*", "?", "%", bytes below 0x20 and above "~", and "." as the first
// byte are escaped; everything else (the apostrophe and "+" included) stays.
bool MustEscape(unsigned char c, bool first) {
    return c == ' ' || c == '\\' || c == '*' || c == '?' || c == '%' || c < 0x20 || c > 0x7E ||
           (c == '.' && first);
}

} // namespace

std::string UrlEncode(const std::string& displayName) {
    std::string out;
    out.reserve(displayName.size());
    for (std::size_t i = 0; i < displayName.size(); ++i) {
        const auto c = static_cast<unsigned char>(displayName[i]);
        if (MustEscape(c, i == 0)) {
            out += '%';
            out += kUpperHexDigits[c >> 4];
            out += kUpperHexDigits[c & 0x0F];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string UrlDecode(const std::string& keyName) {
    std::string out;
    out.reserve(keyName.size());
    std::size_t i = 0;
    while (i < keyName.size()) {
        const char c = keyName[i];
        if (c == '%') {
            if (i + 2 >= keyName.size()) {
                // The pair would reach beyond the end: a character there is no hex
                // digit, so the pair is worth 0, and the walk ends.
                out += '\0';
                break;
            }
            out += static_cast<char>(HexToInt64(keyName.substr(i + 1, 2)) & 0xFF);
            i += 3;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::uint64_t HexToInt64(const std::string& text) {
    std::string upper = UpperAscii(text);
    if (!upper.empty() && upper.back() == 'H')
        upper.pop_back();
    std::uint64_t value = 0;
    for (const char c : upper) {
        std::uint64_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint64_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint64_t>(c - 'A' + 10);
        else
            return 0;
        value = (value << 4) + digit;
    }
    return value;
}

std::string WindowsKeyName(const std::string& keyName) {
    const std::string name = UrlDecode(keyName);
    if (const auto text = DecodeUtf8(name)) {
        std::string ansi;
        for (const char32_t c : *text) {
            const auto byte = ToWindows1252(c);
            if (!byte)
                return UrlEncode(name);
            ansi += static_cast<char>(*byte);
        }
        return UrlEncode(ansi);
    }
    return UrlEncode(name);
}
