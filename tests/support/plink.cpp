#include "support/plink.h"

#include "support/spawn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

LoopbackListener::LoopbackListener() {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_fd, 4) != 0 ||
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() {
    if (m_fd >= 0)
        close(m_fd);
}

bool LoopbackListener::Accept(int milliseconds) {
    pollfd waiting{m_fd, POLLIN, 0};
    if (poll(&waiting, 1, milliseconds) != 1)
        return false;
    const int connection = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
        return false;
    close(connection);
    return true;
}

Plink::Plink(const std::vector<std::string>& args) {
    try {
        m_pid = Spawn(args, {.quiet = true});
    } catch (const std::runtime_error&) {
        m_pid = -1;
    }
}

Plink::~Plink() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

} // namespace testing_support
