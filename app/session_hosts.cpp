#include "app/session_hosts.h"

#include "platform/thread_priority.h"
#include "sessions/session_store.h"

#include <mutex>
#include <thread>

namespace app {

// What the reader and its thread share; the thread keeps it alive as long as it runs.
struct HostReader::Shared {
    std::mutex lock;
    Done done; // cleared, under the lock, when the reader goes
};

namespace {

std::string StoredHost(const std::string& displayName) {
    try {
        return ReadSessionValue(displayName, "HostName").value_or("");
    } catch (const std::exception&) {
        // A host is only a help in finding the session; its own open says more.
        return {};
    }
}

} // namespace

HostReader::HostReader(const std::vector<SessionEntry>& entries, Done done, ReadHost read)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->done = std::move(done);
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const SessionEntry& entry : entries)
        names.push_back(entry.displayName);
    std::thread([shared = m_shared, names = std::move(names),
                 read = read ? std::move(read) : ReadHost(StoredHost)] {
        platform::LowerThisThreadsPriority();
        std::vector<std::string> hosts;
        hosts.reserve(names.size());
        for (const std::string& name : names) {
            {
                const std::lock_guard<std::mutex> guard(shared->lock);
                if (!shared->done)
                    return;
            }
            hosts.push_back(read(name));
        }
        const std::lock_guard<std::mutex> guard(shared->lock);
        if (shared->done)
            shared->done(std::move(hosts));
    }).detach();
}

HostReader::~HostReader() {
    const std::lock_guard<std::mutex> guard(m_shared->lock);
    m_shared->done = nullptr;
}

} // namespace app
