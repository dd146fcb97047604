#include "sessions/session_store.h"

#include "platform/registry.h"
#include "putty_names/key_names.h"

// Each function works on a registry object of its own, which closes its key when it
// goes out of scope, on every path out (exceptions included).

std::string SessionKeyPath(const std::string& displayName) {
    return std::string(platform::SessionsKey) + "\\" + UrlEncode(displayName);
}

bool SessionExists(const std::string& displayName) {
    if (displayName.empty() || displayName.find('\0') != std::string::npos)
        return false;
    return platform::Registry().KeyExists(SessionKeyPath(displayName));
}

std::optional<StoredLogin> ReadStoredLogin(const std::string& displayName) {
    platform::Registry registry;
    if (!registry.OpenKey(SessionKeyPath(displayName), false))
        return std::nullopt;
    StoredLogin login;
    login.userName = registry.ReadString("UserName");
    login.userPW = registry.ReadString("UserPW");
    return login;
}

std::optional<std::string> ReadSessionValue(const std::string& displayName,
                                            const std::string& name) {
    platform::Registry registry;
    if (!registry.OpenKey(SessionKeyPath(displayName), false))
        return std::nullopt;
    return registry.ReadString(name);
}

bool WriteSessionValues(const std::string& displayName, const std::vector<SessionValue>& values) {
    platform::Registry registry;
    if (!registry.OpenKey(SessionKeyPath(displayName), false))
        return false;
    for (const SessionValue& value : values)
        registry.WriteString(value.name, value.value);
    return true;
}

MoveResult MoveSession(const std::string& from, const std::string& to, bool deleteSource) {
    // An empty name would address the sessions key itself.
    if (to.empty())
        return MoveResult::TargetExists;
    if (from.empty())
        return MoveResult::SourceMissing;
    platform::Registry registry;
    const std::string source = SessionKeyPath(from);
    const std::string target = SessionKeyPath(to);
    if (registry.KeyExists(target))
        return MoveResult::TargetExists;
    if (!registry.KeyExists(source))
        return MoveResult::SourceMissing;
    if (registry.MoveKey(source, target, deleteSource))
        return MoveResult::Moved;
    // Someone else made the target, or took the source, since the checks above.
    return registry.KeyExists(target) ? MoveResult::TargetExists : MoveResult::SourceMissing;
}

bool DeleteSession(const std::string& displayName) {
    // An empty name would address the sessions key itself, with every session in it.
    if (displayName.empty())
        return false;
    platform::Registry registry;
    return registry.DeleteKey(SessionKeyPath(displayName));
}
