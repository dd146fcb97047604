#include "platform/posix/session_files.h"

#include "platform/posix/file_util.h"
#include "sessions/url_codec.h"

#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <unistd.h>

namespace platform::posix {

namespace {

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// Calls `visit(name, value, lineBegin, lineEnd)` for each line holding '=', in file
// order, until it returns false. lineEnd is the offset of the line's '\n' (or the end).
template <typename Visit> void ForEachValueLine(std::string_view content, Visit visit) {
    std::size_t at = 0;
    while (at < content.size()) {
        std::size_t newline = content.find('\n', at);
        if (newline == std::string_view::npos)
            newline = content.size();
        const std::string_view line = content.substr(at, newline - at);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            std::string_view value = line.substr(equals + 1);
            value = value.substr(0, value.find_first_of("\r\n"));
            if (!visit(line.substr(0, equals), value, at, newline))
                return;
        }
        at = newline + 1;
    }
}

bool IsLiteralInFileName(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.' || c == '@' || c == '_';
}

} // namespace

std::string SessionsDirectoryFromEnvironment() {
    if (const char* sessions = getenv("PUTTYSESSIONS"))
        return sessions;
    if (const char* puttyDir = getenv("PUTTYDIR"))
        return JoinPath(puttyDir, "sessions");

    // The password database is asked only when it matters (it may be slow: NSS).
    const char* home = getenv("HOME");
    std::optional<std::optional<std::string>> passwdCache;
    const auto passwdHome = [&]() -> const std::optional<std::string>& {
        if (!passwdCache) {
            const passwd* pw = getpwuid(getuid());
            passwdCache.emplace(pw && pw->pw_dir ? std::optional<std::string>(pw->pw_dir)
                                                 : std::nullopt);
        }
        return *passwdCache;
    };

    std::string xdgDir;
    if (const char* xdg = getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        xdgDir = std::string(xdg) + "/putty";
    else
        xdgDir = (home ? std::string(home) : passwdHome().value_or("")) + "/.config/putty";

    std::string base;
    if (Exists(xdgDir))
        base = xdgDir;
    else if (home && Exists(std::string(home) + "/.putty"))
        base = std::string(home) + "/.putty";
    else if (passwdHome() && Exists(*passwdHome() + "/.putty"))
        base = *passwdHome() + "/.putty";
    else if (Exists("/.putty"))
        base = "/.putty";
    else if (home)
        base = std::string(home) + "/.putty";
    else
        base = passwdHome().value_or("") + "/.putty";
    return base + "/sessions";
}

std::string SessionFileName(const std::string& sessionName) {
    static const char hex[] = "0123456789ABCDEF";
    const std::string& name = sessionName.empty() ? std::string("Default Settings") : sessionName;
    std::string file;
    file.reserve(name.size());
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsLiteralInFileName(c)) {
            file += ch;
        } else {
            file += '%';
            file += hex[c >> 4];
            file += hex[c & 15];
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
    if (IsOwnTempFileName(fileName))
        return std::nullopt;
    const std::string sessionName = SessionNameFromFileName(fileName);
    if (sessionName.empty())
        return std::nullopt;
    return UrlEncode(sessionName);
}

std::optional<std::string> FindSessionValue(const std::string& content, const std::string& name) {
    std::optional<std::string> found;
    ForEachValueLine(
        content, [&](std::string_view lineName, std::string_view value, std::size_t, std::size_t) {
            if (lineName != name)
                return true;
            found = std::string(value);
            return false;
        });
    return found;
}

std::vector<std::string> SessionValueNames(const std::string& content) {
    std::vector<std::string> names;
    ForEachValueLine(content,
                     [&](std::string_view lineName, std::string_view, std::size_t, std::size_t) {
                         bool seen = false;
                         for (const std::string& earlier : names)
                             if (earlier == lineName) {
                                 seen = true;
                                 break;
                             }
                         if (!seen)
                             names.emplace_back(lineName);
                         return true;
                     });
    return names;
}

std::string SetSessionValue(const std::string& content, const std::string& name,
                            const std::string& value) {
    std::optional<std::pair<std::size_t, std::size_t>> span;
    ForEachValueLine(content, [&](std::string_view lineName, std::string_view, std::size_t begin,
                                  std::size_t end) {
        if (lineName != name)
            return true;
        // Keep a CR that ends the line, so a CRLF file stays CRLF.
        if (end > begin && content[end - 1] == '\r')
            --end;
        span.emplace(begin, end);
        return false;
    });

    const std::string line = name + "=" + value;
    if (span)
        return content.substr(0, span->first) + line + content.substr(span->second);

    std::string updated = content;
    const bool crlf = [&] {
        const auto newline = content.find('\n');
        return newline != std::string::npos && newline > 0 && content[newline - 1] == '\r';
    }();
    const char* eol = crlf ? "\r\n" : "\n";
    if (!updated.empty() && updated.back() != '\n')
        updated += eol;
    updated += line;
    updated += eol;
    return updated;
}

} // namespace platform::posix
