#pragma once

#include <string>

namespace testing_support {

// Points HOME, PUTTYDIR, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and (on POSIX) XDG_CACHE_HOME
// at a fresh temporary directory for the life of the object (and unsets PUTTYSESSIONS
// and, on POSIX, DBUS_SESSION_BUS_ADDRESS), so that no test ever reaches the real user's
// sessions, settings, running copy or desktop. The directory is removed at the end.
class TestHome {
public:
    // The directory is made under `base` (the system's temporary directory when empty).
    explicit TestHome(const std::string& base = {});
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    const std::string& root() const { return m_root; }
    // $PUTTYDIR/sessions, which the store uses while this home is active.
    std::string sessionsDir() const { return m_root + "/putty/sessions"; }

private:
    std::string m_root;
};

// Writes `content` to `path`, creating parent directories.
void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);

// The recording stand-in for putty. Each run appends one block to the file named by
// $QUORVEL_RECORD: "run", then "arg:<argument>" per argument, with "pwfile:<line>" after
// the path given to -pwfile (its first line as read), then "end". With
// $QUORVEL_RECORD_HOLD naming a file, it then writes its process number there and runs
// until it is killed.
inline constexpr const char* kPuttyRecorder = QUORVEL_PUTTY_RECORDER;

// Waits up to `seconds` for `path` to hold `count` complete runs; returns its text.
std::string WaitForRecord(const std::string& path, int count = 1, double seconds = 10);

} // namespace testing_support
