#pragma once

#include "app/session_entry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

// Reads the "HostName" of saved sessions on a thread of its own at the lowest priority,
// so that thousands of session files never hold up the window. A session that cannot be
// read has the host "".
//
// The thread is never waited for: a read that hangs (a session file on a file system that
// stopped answering) holds up that thread alone. Once the reader goes, the thread ends
// after the read at hand and reports nothing.
class HostReader {
public:
    // Called on the reader's thread with the hosts in the order of the entries, once all
    // are read; never once the reader has gone.
    using Done = std::function<void(std::vector<std::string> hosts)>;
    // The host of the session named so.
    using ReadHost = std::function<std::string(const std::string& displayName)>;

    // Reads the hosts of `entries` as they are now, with `read` (the stored "HostName"
    // unless given).
    HostReader(const std::vector<SessionEntry>& entries, Done done, ReadHost read = {});
    // Returns at once; `done` is not called from here on.
    ~HostReader();
    HostReader(const HostReader&) = delete;
    HostReader& operator=(const HostReader&) = delete;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace app
