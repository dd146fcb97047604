// Registry for POSIX: PuTTY for Unix's saved-session directory seen as the one key
// SessionsKey and its direct subkeys (see registry.h).

#include "platform/registry.h"

#include "platform/error.h"
#include "platform/posix/file_util.h"
#include "platform/posix/session_files.h"
#include "putty_names/file_names.h"
#include "text/ascii.h"

#include <cerrno>
#include <cstdio> // renameat2
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using namespace platform::posix;

constexpr mode_t kDirectoryMode = 0700;
// New session files hold "UserPW", so only their owner may read them. (PuTTY itself
// creates 0644 under umask 022; a file it created keeps that mode when we write it,
// until it comes to hold a "UserPW".)
constexpr mode_t kSessionFileMode = 0600;
// What a file that holds a stored password keeps of its mode: its owner's bits.
constexpr mode_t kSecretModeMask = 0700;
// How often a write is made again on content that changed under it before it gives up.
constexpr int kCommitAttempts = 8;

enum class Kind { Invalid, Sessions, Session };

struct Target {
    Kind kind = Kind::Invalid;
    std::string keyName; // for Kind::Session
};

void AppendComponents(std::vector<std::string>& components, std::string_view path) {
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t slash = path.find('\\', at);
        if (slash == std::string_view::npos)
            slash = path.size();
        if (slash > at)
            components.emplace_back(path.substr(at, slash - at));
        at = slash + 1;
    }
}

// The components of SessionsKey.
const std::vector<std::string>& SessionsPath() {
    static const std::vector<std::string> path = [] {
        std::vector<std::string> components;
        AppendComponents(components, SessionsKey);
        return components;
    }();
    return path;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HoldsAny(std::string_view text, std::string_view bytes) {
    return text.find_first_of(bytes) != std::string_view::npos;
}

} // namespace

struct Registry::State {
    Kind kind = Kind::Invalid; // Invalid: no key open
    std::string keyName;       // Kind::Session
    std::string directory;     // Kind::Sessions, Kind::Session
    std::string filePath;      // Kind::Session

    // Resolves `path` against the open key (or the root).
    Target Resolve(const std::string& path) const {
        const std::vector<std::string>& sessionsPath = SessionsPath();
        std::vector<std::string> components;
        if (path.empty() || path.front() != '\\') {
            if (kind != Kind::Invalid)
                components = sessionsPath;
            if (kind == Kind::Session)
                components.push_back(keyName);
        }
        AppendComponents(components, path);

        Target target;
        if (components.size() < sessionsPath.size() || components.size() > sessionsPath.size() + 1)
            return target;
        for (std::size_t i = 0; i < sessionsPath.size(); ++i)
            if (!EqualNoCase(components[i], sessionsPath[i]))
                return target;
        if (components.size() == sessionsPath.size()) {
            target.kind = Kind::Sessions;
        } else {
            target.kind = Kind::Session;
            target.keyName = components.back();
        }
        return target;
    }
};

namespace {

std::string SessionFilePath(const std::string& directory, const std::string& keyName) {
    return JoinPath(directory, FileNameForKey(keyName));
}

bool TargetExists(const Target& target) {
    const std::string directory = SessionsDirectoryFromEnvironment();
    switch (target.kind) {
    case Kind::Sessions:
        return IsDirectory(directory);
    case Kind::Session:
        return IsRegularFile(SessionFilePath(directory, target.keyName));
    case Kind::Invalid:
        break;
    }
    return false;
}

} // namespace

Registry::Registry()
    : d(new State) {}

Registry::~Registry() {
    delete d;
}

bool Registry::OpenKey(const std::string& path, bool canCreate) {
    const Target target = d->Resolve(path);
    if (target.kind == Kind::Invalid)
        return false;
    const std::string directory = SessionsDirectoryFromEnvironment();

    if (target.kind == Kind::Sessions) {
        if (!IsDirectory(directory) && !(canCreate && MakeDirectories(directory, kDirectoryMode)))
            return false;
        d->kind = Kind::Sessions;
        d->keyName.clear();
        d->directory = directory;
        d->filePath.clear();
        return true;
    }

    const std::string file = SessionFilePath(directory, target.keyName);
    if (!IsRegularFile(file)) {
        if (!canCreate || !MakeDirectories(directory, kDirectoryMode))
            return false;
        const int fd =
            open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kSessionFileMode);
        if (fd >= 0)
            close(fd);
        else if (errno != EEXIST)
            return false;
        if (!IsRegularFile(file))
            return false;
    }
    d->kind = Kind::Session;
    d->keyName = target.keyName;
    d->directory = directory;
    d->filePath = file;
    return true;
}

void Registry::CloseKey() {
    d->kind = Kind::Invalid;
    d->keyName.clear();
    d->directory.clear();
    d->filePath.clear();
}

bool Registry::HasCurrentKey() const {
    return d->kind != Kind::Invalid;
}

bool Registry::KeyExists(const std::string& path) const {
    return TargetExists(d->Resolve(path));
}

std::vector<std::string> Registry::GetKeyNames() const {
    if (d->kind != Kind::Sessions)
        return {};
    return ListSessionKeys(d->directory);
}

std::vector<std::string> Registry::GetValueNames() const {
    std::string content;
    if (d->kind != Kind::Session || !ReadWholeFile(d->filePath, content, kSessionFileSizeCap))
        return {};
    return SessionValueNames(content);
}

std::string Registry::ReadString(const std::string& name) const {
    if (d->kind != Kind::Session)
        return {};
    std::string content;
    if (!ReadWholeFile(d->filePath, content, kSessionFileSizeCap)) {
        if (errno == ENOENT)
            return {};
        ThrowFailedToGetData(name);
    }
    return FindSessionValue(content, name).value_or(std::string());
}

void Registry::WriteString(const std::string& name, const std::string& value) {
    using namespace std::string_view_literals;
    // Only a session key holds values, and a line holds neither a line break nor, in
    // its name, an '='.
    if (d->kind != Kind::Session || HoldsAny(value, "\r\n\0"sv) || HoldsAny(name, "=\r\n\0"sv))
        ThrowFailedToSetData(name);
    // PuTTY saves a session by rewriting its file in place; when it does so between
    // our read and our replace, the change is made again on what it wrote.
    for (int attempt = 0; attempt < kCommitAttempts; ++attempt) {
        std::string content;
        const bool existed = ReadWholeFile(d->filePath, content, kSessionFileSizeCap);
        if (!existed && errno != ENOENT)
            ThrowFailedToSetData(name);
        const std::string updated = SetSessionValue(content, name, value);
        const bool holdsPassword = !FindSessionValue(updated, "UserPW").value_or("").empty();
        // A file someone else linked into the directory is not ours to rewrite.
        if (ReplaceFileAtomically(d->filePath, updated, kSessionFileMode, ForeignLink::Refuse,
                                  existed ? std::optional<std::string_view>(content) : std::nullopt,
                                  holdsPassword ? kSecretModeMask : 07777))
            return;
        if (errno != EAGAIN)
            break;
    }
    ThrowFailedToSetData(name);
}

bool Registry::MoveKey(const std::string& oldPath, const std::string& newPath, bool deleteSource) {
    const Target source = d->Resolve(oldPath);
    const Target target = d->Resolve(newPath);
    if (!TargetExists(source) || TargetExists(target))
        return false;
    if (source.kind != Kind::Session || target.kind != Kind::Session)
        ThrowFailedToCreateKey(newPath); // nothing else can be created here

    const std::string directory = SessionsDirectoryFromEnvironment();
    const std::string sourceFile = SessionFilePath(directory, source.keyName);
    const std::string targetFile = SessionFilePath(directory, target.keyName);

    if (deleteSource) {
        // One step: nothing is read, so nothing PuTTY writes meanwhile is lost, and a
        // target that appeared since the check above is never replaced.
        RunBeforeCommitHook();
        if (renameat2(AT_FDCWD, sourceFile.c_str(), AT_FDCWD, targetFile.c_str(),
                      RENAME_NOREPLACE) == 0) {
            SyncDirectory(directory);
            return true;
        }
        if (errno == EEXIST || errno == ENOENT)
            return false; // the target appeared, or the source went, meanwhile
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            ThrowFailedToCreateKey(newPath);
        // A file system without RENAME_NOREPLACE: copy, then remove the source.
    }

    for (int attempt = 0; attempt < kCommitAttempts; ++attempt) {
        // The target gets every byte of the source, lines PuTTY wrote and lines
        // without '=' alike, and the source's mode.
        struct stat st {};
        std::string content;
        if (!ReadWholeFile(sourceFile, content, kSessionFileSizeCap, &st)) {
            if (errno == ENOENT)
                return false; // gone meanwhile: the source no longer exists
            ThrowFailedToGetData(oldPath);
        }
        // Complete or not at all, and never over a target that appeared meanwhile;
        // the source goes only once the target is safely in place.
        if (!CreateFileExclusively(targetFile, content, st.st_mode & 07777)) {
            if (errno == EEXIST)
                return false;
            ThrowFailedToCreateKey(newPath);
        }
        if (!deleteSource)
            return true;
        // The source is removed only if it still holds what the target got; when
        // PuTTY rewrote it meanwhile, the copy is made again from what it wrote.
        std::string now;
        if (ReadWholeFile(sourceFile, now, kSessionFileSizeCap) && now == content) {
            unlink(sourceFile.c_str());
            return true;
        }
        unlink(targetFile.c_str());
    }
    ThrowFailedToGetData(oldPath);
}

bool Registry::DeleteKey(const std::string& path) {
    const Target target = d->Resolve(path);
    const std::string directory = SessionsDirectoryFromEnvironment();
    if (target.kind == Kind::Session) {
        const std::string file = SessionFilePath(directory, target.keyName);
        return IsRegularFile(file) && unlink(file.c_str()) == 0;
    }
    if (target.kind == Kind::Sessions) {
        // The key with all its subkeys: every session file, then the directory.
        DIR* dir = opendir(directory.c_str());
        if (!dir)
            return false;
        const int dirFd = dirfd(dir);
        while (const dirent* entry = readdir(dir)) {
            struct stat st {};
            if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                !S_ISDIR(st.st_mode))
                unlinkat(dirFd, entry->d_name, 0);
        }
        closedir(dir);
        return rmdir(directory.c_str()) == 0;
    }
    return false;
}

std::string SessionsDirectory() {
    return SessionsDirectoryFromEnvironment();
}

} // namespace platform
