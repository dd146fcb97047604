#include "app/session_hosts.h"

#include "sessions/session_store.h"

namespace app {

HostReader::HostReader(std::vector<std::string> displayNames, Done done)
    : m_thread([this, names = std::move(displayNames), done = std::move(done)] {
        std::vector<std::string> hosts;
        hosts.reserve(names.size());
        for (const std::string& name : names) {
            if (m_stop)
                return;
            try {
                hosts.push_back(ReadSessionValue(name, "HostName").value_or(""));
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
