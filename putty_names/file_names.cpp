#include "putty_names/file_names.h"

#include "putty_names/key_names.h"
#include "text/ascii.h"

namespace {

bool IsLiteralInFileName(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.' || c == '@' || c == '_';
}

} // namespace

std::string SessionFileName(const std::string& sessionName) {
    const std::string& name = sessionName.empty() ? std::string("Default Settings") : sessionName;
    std::string file;
    file.reserve(name.size());
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsLiteralInFileName(c)) {
            file += ch;
        } else {
            file += '%';
            file += kUpperHexDigits[c >> 4];
            file += kUpperHexDigits[c & 15];
        }
    }
    return file;
}

std::string SessionNameFromFileName(const std::string& fileName) {
    std::string name;
    name.reserve(fileName.size());
    const char* in = fileName.c_str(); // a NUL ends the name, as in C
    while (*in) {
        if (in[0] == '%' && in[1] && in[2]) {
            int i = in[1] - '0';
            i -= (i > 9 ? 7 : 0);
            int j = in[2] - '0';
            j -= (j > 9 ? 7 : 0);
            const char byte = static_cast<char>((i << 4) + j);
            if (byte == '\0')
                break;
            name += byte;
            in += 3;
        } else {
            name += *in++;
        }
    }
    return name;
}

std::string FileNameForKey(const std::string& keyName) {
    std::string sessionName = UrlDecode(keyName);
    if (const auto nul = sessionName.find('\0'); nul != std::string::npos)
        sessionName.resize(nul);
    return SessionFileName(sessionName);
}

std::optional<std::string> KeyForFileName(const std::string& fileName) {
    const std::string sessionName = SessionNameFromFileName(fileName);
    if (sessionName.empty())
        return std::nullopt;
    return UrlEncode(sessionName);
}
