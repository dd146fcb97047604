#pragma once

// Debian's plink run against a listener of the test's own, to prove that PuTTY loads
// the sessions this program writes. Only ever 127.0.0.1.

#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// A TCP listener on 127.0.0.1 at a port the system picks.
class LoopbackListener {
public:
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // 0 when no listener could be opened.
    int port() const { return m_port; }
    // Whether a connection arrived within `milliseconds`.
    bool Accept(int milliseconds);

private:
    int m_fd = -1;
    int m_port = 0;
};

// plink with stdin, stdout and stderr on /dev/null and the test's environment; it is
// killed with the object.
class Plink {
public:
    explicit Plink(const std::vector<std::string>& args);
    ~Plink();
    Plink(const Plink&) = delete;
    Plink& operator=(const Plink&) = delete;

    bool started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

} // namespace testing_support
