#include "platform/posix/session_files.h"

#include "platform/posix/file_util.h"
#include "putty_names/file_names.h"
#include "text/ascii.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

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

// Windows' registry enumerates key names in upper-cased order; ties by bytes.
bool KeyOrder(const std::string& a, const std::string& b) {
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return AsciiUpper(x) == AsciiUpper(y);
    });
    if (mismatch.first == a.end() || mismatch.second == b.end()) {
        if (a.size() != b.size())
            return a.size() < b.size();
        return a < b;
    }
    return static_cast<unsigned char>(AsciiUpper(*mismatch.first)) <
           static_cast<unsigned char>(AsciiUpper(*mismatch.second));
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

std::vector<std::string> ListSessionKeys(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = opendir(directory.c_str());
    if (!dir)
        return names;
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string_view fileName = entry->d_name;
        if (fileName == "." || fileName == ".." || IsOwnTempFileName(fileName))
            continue;
        switch (entry->d_type) {
        case DT_REG:
            break;
        case DT_LNK:
        case DT_UNKNOWN: {
            // Only here does the type need a look at the inode; like PuTTY, a link
            // to a regular file counts as a session.
            struct stat st {};
            if (fstatat(dirFd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
                continue;
            break;
        }
        default:
            continue; // directories, sockets, devices ...
        }
        if (auto key = KeyForFileName(std::string(fileName)))
            names.push_back(std::move(*key));
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), KeyOrder);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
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

std::vector<std::pair<std::string_view, std::string_view>> SessionValues(std::string_view content) {
    std::vector<std::pair<std::string_view, std::string_view>> values;
    std::unordered_set<std::string_view> seen;
    ForEachValueLine(
        content, [&](std::string_view lineName, std::string_view value, std::size_t, std::size_t) {
            if (seen.insert(lineName).second)
                values.emplace_back(lineName, value);
            return true;
        });
    return values;
}

std::vector<std::string> SessionValueNames(const std::string& content) {
    std::vector<std::string> names;
    for (const auto& [name, value] : SessionValues(content))
        names.emplace_back(name);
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
