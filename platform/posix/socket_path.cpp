#include "platform/socket_path.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/un.h>

namespace platform {

namespace {

constexpr std::size_t kLongestPath = sizeof(sockaddr_un::sun_path) - 1;

// A descriptor of `dir` for the rest of the run, one per directory; -1 when it cannot
// be opened.
int HeldDirectory(const std::string& dir) {
    static std::mutex lock;
    static std::map<std::string, int> held;
    const std::lock_guard<std::mutex> guard(lock);
    if (const auto found = held.find(dir); found != held.end() && found->second >= 0)
        return found->second;
    const int fd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    held[dir] = fd;
    return fd;
}

} // namespace

std::string SocketAddressPath(const std::string& path) {
    if (path.size() <= kLongestPath)
        return path;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    const int dir = HeldDirectory(slash == 0 ? "/" : path.substr(0, slash));
    if (dir < 0)
        return {};
    std::string shortPath = "/proc/self/fd/" + std::to_string(dir) + path.substr(slash);
    return shortPath.size() <= kLongestPath ? shortPath : std::string();
}

} // namespace platform
