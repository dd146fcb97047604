// TestHome on POSIX: a private temporary directory behind every variable that points
// at the user's sessions and settings.

#include "support/test_home.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testing_support {

TestHome::TestHome(const std::string& base) {
    const fs::path parent = base.empty() ? fs::temp_directory_path() : fs::path(base);
    std::string pattern = (parent / "quorvel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    for (const char* dir : {"/home", "/config", "/cache", "/runtime", "/putty"})
        fs::create_directories(m_root + dir);
    fs::permissions(m_root + "/runtime", fs::perms::owner_all);
    setenv("HOME", (m_root + "/home").c_str(), 1);
    setenv("PUTTYDIR", (m_root + "/putty").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_root + "/config").c_str(), 1);
    // Where copies of the program meet: never the user's own.
    setenv("XDG_CACHE_HOME", (m_root + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_root + "/runtime").c_str(), 1);
    unsetenv("PUTTYSESSIONS");
    // Nor the user's session bus, where the program would put its tray item on the real
    // panel and bind its shortcut through the real portal; a test that wants a bus starts
    // its own (support/session_bus.h).
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TestHome::~TestHome() {
    std::error_code ec;
    // Undo read-only modes a test may have set, so the tree can be removed.
    for (auto it = fs::recursive_directory_iterator(m_root, ec); !ec && it != fs::end(it);
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_root, ec);
}

} // namespace testing_support
