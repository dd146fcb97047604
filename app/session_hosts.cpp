#include "app/session_hosts.h"

#include "platform/thread_priority.h"
#include "sessions/session_store.h"

namespace app {

HostReader::HostReader(const std::vector<SessionEntry>& entries, Done done)
    : m_thread([this, &entries, done = std::move(done)] {
        platform::LowerThisThreadsPriority();
        std::vector<std::string> hosts;
        hosts.reserve(entries.size());
        for (const SessionEntry& entry : entries) {
            if (m_stop)
                return;
            try {
                hosts.push_back(ReadSessionValue(entry.displayName, "HostName").value_or(""));
            } catch (const std::exception&) {
                // A host is only a help in finding the session; its own open says more.
                hosts.emplace_back();
            }
        }
        done(std::move(hosts));
    }) {}

HostReader::~HostReader() {
    m_stop = true;
    m_thread.join();
}

} // namespace app
