// TestHome on Windows: a private temporary directory, and the current user's PuTTY
// registry tree removed before and after. That tree is the user's real one, so this
// runs only under Wine, whose prefix the test runner makes for the run and throws away.

#include "support/test_home.h"

#include "platform/registry.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <windows.h>

namespace fs = std::filesystem;

namespace testing_support {

namespace {

const char kPuttyTree[] = "\\Software\\SimonTatham";

bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

} // namespace

TestHome::TestHome(const std::string& base) {
    if (!UnderWine())
        throw std::runtime_error("the Windows tests rewrite the user's PuTTY sessions: they run "
                                 "only under Wine, in a prefix of their own");
    static unsigned counter = 0;
    const fs::path parent = base.empty() ? fs::temp_directory_path() : fs::path(base);
    fs::path root;
    do
        root = parent / ("quorvel-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                         std::to_string(++counter));
    while (!fs::create_directory(root));
    m_root = root.generic_string();
    for (const char* dir : {"/home", "/config", "/runtime", "/putty"})
        fs::create_directories(m_root + dir);
    for (const auto& [name, dir] : {std::pair{"HOME", "/home"},
                                    {"PUTTYDIR", "/putty"},
                                    {"XDG_CONFIG_HOME", "/config"},
                                    {"XDG_RUNTIME_DIR", "/runtime"}})
        _putenv_s(name, (m_root + dir).c_str());
    platform::Registry().DeleteKey(kPuttyTree);
}

TestHome::~TestHome() {
    platform::Registry().DeleteKey(kPuttyTree);
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

} // namespace testing_support
