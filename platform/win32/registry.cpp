// Registry for Windows: HKEY_CURRENT_USER itself, one open key at a time, with the
// reading, moving and deleting rules of registry.h.

#include "platform/registry.h"

#include "platform/error.h"

#include <windows.h>

namespace platform {

namespace {

// Paths are kept relative to HKEY_CURRENT_USER, without leading or trailing
// backslashes, so that every operation opens from the root.
std::string Join(const std::string& base, const std::string& path) {
    std::string joined = path.empty() || path.front() != '\\' ? base : std::string();
    std::size_t begin = path.find_first_not_of('\\');
    std::size_t end = path.find_last_not_of('\\');
    if (begin != std::string::npos) {
        if (!joined.empty())
            joined += '\\';
        joined.append(path, begin, end - begin + 1);
    }
    return joined;
}

HKEY Open(const std::string& path, REGSAM access) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, access, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

struct KeyInfo {
    DWORD subkeys = 0, maxSubkeyLength = 0, values = 0, maxValueNameLength = 0, maxValueLength = 0;
};

KeyInfo QueryInfo(HKEY key) {
    KeyInfo info;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &info.subkeys, &info.maxSubkeyLength,
                         nullptr, &info.values, &info.maxValueNameLength, &info.maxValueLength,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return {};
    return info;
}

// RegEnumKeyExA and RegEnumValueA take the same first four arguments and may be
// given nothing for the rest.
template <typename Enumerate>
std::vector<std::string> Names(HKEY key, DWORD count, DWORD maxLength, Enumerate enumerate) {
    std::vector<std::string> names;
    std::string buffer(maxLength + 1, '\0');
    for (DWORD i = 0; i < count; ++i) {
        DWORD length = static_cast<DWORD>(buffer.size());
        if (enumerate(key, i, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr) ==
            ERROR_SUCCESS)
            names.emplace_back(buffer.data(), length);
    }
    return names;
}

std::vector<std::string> SubkeyNames(HKEY key) {
    const KeyInfo info = QueryInfo(key);
    return Names(key, info.subkeys, info.maxSubkeyLength, RegEnumKeyExA);
}

std::vector<std::string> ValueNames(HKEY key) {
    const KeyInfo info = QueryInfo(key);
    return Names(key, info.values, info.maxValueNameLength, RegEnumValueA);
}

// Closes its key when it goes out of scope.
struct OpenedKey {
    HKEY key = nullptr;
    ~OpenedKey() {
        if (key)
            RegCloseKey(key);
    }
};

void CopyKey(HKEY source, HKEY target, const std::string& targetPath);

// Copies the key `sourceName` below `sourceParent` into the key `targetName` below
// `targetParent`, created when missing; `targetPath` names it in errors. With
// `onlyNew`, a target that already exists is left alone: false, and nothing copied.
bool CopySubtree(HKEY sourceParent, const std::string& sourceName, HKEY targetParent,
                 const std::string& targetName, const std::string& targetPath,
                 bool onlyNew = false) {
    OpenedKey from, to;
    if (RegOpenKeyExA(sourceParent, sourceName.c_str(), 0, KEY_READ, &from.key) != ERROR_SUCCESS)
        ThrowFailedToGetData(sourceName);
    DWORD disposition = 0;
    if (RegCreateKeyExA(targetParent, targetName.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &to.key, &disposition) != ERROR_SUCCESS)
        ThrowFailedToCreateKey(targetPath);
    if (onlyNew && disposition != REG_CREATED_NEW_KEY)
        return false;
    CopyKey(from.key, to.key, targetPath);
    return true;
}

// Copies the values that hold data and then every subkey, recursively. The types the
// registry editor and PuTTY deal in keep their type; any other is stored as REG_NONE.
// A part that cannot be copied raises, so no move ever drops data silently.
void CopyKey(HKEY source, HKEY target, const std::string& targetPath) {
    for (const std::string& name : ValueNames(source)) {
        DWORD type = REG_NONE, size = 0;
        if (RegQueryValueExA(source, name.c_str(), nullptr, &type, nullptr, &size) !=
                ERROR_SUCCESS ||
            size == 0)
            continue;
        std::string data(size, '\0');
        if (RegQueryValueExA(source, name.c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
            ThrowFailedToGetData(name);
        if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_DWORD && type != REG_BINARY)
            type = REG_NONE;
        if (RegSetValueExA(target, name.c_str(), 0, type,
                           reinterpret_cast<const BYTE*>(data.data()), size) != ERROR_SUCCESS)
            ThrowFailedToSetData(name);
    }
    for (const std::string& name : SubkeyNames(source))
        CopySubtree(source, name, target, name, targetPath + "\\" + name);
}

// Subkeys first, deepest first, as RegDeleteKey removes only a key without subkeys.
bool DeleteTree(HKEY parent, const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    for (const std::string& subkey : SubkeyNames(key))
        DeleteTree(key, subkey);
    RegCloseKey(key);
    return RegDeleteKeyA(parent, name.c_str()) == ERROR_SUCCESS;
}

} // namespace

struct Registry::State {
    HKEY key = nullptr;
    std::string path; // of the open key, relative to HKEY_CURRENT_USER
};

Registry::Registry()
    : d(new State) {}

Registry::~Registry() {
    CloseKey();
    delete d;
}

bool Registry::OpenKey(const std::string& path, bool canCreate) {
    const std::string full = Join(d->path, path);
    HKEY key = nullptr;
    const LONG result =
        canCreate ? RegCreateKeyExA(HKEY_CURRENT_USER, full.c_str(), 0, nullptr,
                                    REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr)
                  : RegOpenKeyExA(HKEY_CURRENT_USER, full.c_str(), 0, KEY_ALL_ACCESS, &key);
    if (result != ERROR_SUCCESS)
        return false;
    CloseKey();
    d->key = key;
    d->path = full;
    return true;
}

void Registry::CloseKey() {
    if (d->key)
        RegCloseKey(d->key);
    d->key = nullptr;
    d->path.clear();
}

bool Registry::HasCurrentKey() const {
    return d->key != nullptr;
}

bool Registry::KeyExists(const std::string& path) const {
    HKEY key = Open(Join(d->path, path), KEY_READ);
    if (key)
        RegCloseKey(key);
    return key != nullptr;
}

std::vector<std::string> Registry::GetKeyNames() const {
    return d->key ? SubkeyNames(d->key) : std::vector<std::string>();
}

std::vector<std::string> Registry::GetValueNames() const {
    return d->key ? ValueNames(d->key) : std::vector<std::string>();
}

std::string Registry::ReadString(const std::string& name) const {
    if (!d->key)
        return {};
    DWORD type = REG_NONE, size = 0;
    if (RegQueryValueExA(d->key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        size == 0)
        return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        ThrowInvalidDataType(name);
    std::string data(size, '\0');
    if (RegQueryValueExA(d->key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS)
        ThrowFailedToGetData(name);
    data.resize(size);
    // The stored terminating zero, and anything a sloppy writer left after it.
    if (const std::size_t nul = data.find('\0'); nul != std::string::npos)
        data.resize(nul);
    return data;
}

void Registry::WriteString(const std::string& name, const std::string& value) {
    if (!d->key || RegSetValueExA(d->key, name.c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(value.c_str()),
                                  static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
        ThrowFailedToSetData(name);
}

bool Registry::MoveKey(const std::string& oldPath, const std::string& newPath, bool deleteSource) {
    if (!KeyExists(oldPath) || KeyExists(newPath))
        return false;
    // A target made meanwhile (by PuTTY, say) is someone else's: it is not copied into.
    if (!CopySubtree(HKEY_CURRENT_USER, Join(d->path, oldPath), HKEY_CURRENT_USER,
                     Join(d->path, newPath), newPath, true))
        return false;
    if (deleteSource)
        DeleteKey(oldPath);
    return true;
}

bool Registry::DeleteKey(const std::string& path) {
    const std::string full = Join(d->path, path);
    if (full.empty())
        return false; // the root itself
    return DeleteTree(HKEY_CURRENT_USER, full);
}

std::string SessionsDirectory() {
    return {};
}

} // namespace platform
