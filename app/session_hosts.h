#pragma once

#include "app/session_entry.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace app {

// Reads the "HostName" of saved sessions on a thread of its own at the lowest priority,
// so that thousands of session files never hold up the window. A session that cannot be
// read has the host "".
class HostReader {
public:
    // Called on the reader's thread with the hosts in the order of the entries, once all
    // are read; never when the reader was stopped first.
    using Done = std::function<void(std::vector<std::string> hosts)>;

    // `entries` stays alive and unchanged until the reader is destroyed.
    HostReader(const std::vector<SessionEntry>& entries, Done done);
    // Stops the reading after the session at hand and waits for the thread.
    ~HostReader();
    HostReader(const HostReader&) = delete;
    HostReader& operator=(const HostReader&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace app
