// The first stored password opened in a process whose key lives in the desktop's keyring
// (Debian's gnome-keyring-daemon on a bus of our own, its login keyring unlocked), against
// the same with the key in the key file beside a bus that has no Secret Service. Reported
// without a goal. Prints one table row (see bench_support.h).

#include "bench/bench_support.h"
#include "support/keyring_daemon.h"
#include "support/session_bus.h"
#include "support/spawn.h"
#include "support/test_home.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRuns = 11;
constexpr const char* kPassword = "s3cret pass";

// What `args` printed, when it ended with 0.
std::optional<std::string> Printed(const std::vector<std::string>& args) {
    int output[2];
    if (pipe(output) != 0)
        return std::nullopt;
    const pid_t pid = testing_support::Spawn(args, {.stdoutFd = output[1], .quiet = true});
    close(output[1]);
    std::string printed;
    char chunk[256];
    for (ssize_t n; (n = read(output[0], chunk, sizeof chunk)) > 0;)
        printed.append(chunk, std::size_t(n));
    close(output[0]);
    if (!bench::WaitForExit(pid, 30))
        return std::nullopt;
    return printed;
}

// `kRuns` first openings of a password stored with the key kept under `configHome`,
// through the bus of $DBUS_SESSION_BUS_ADDRESS.
std::optional<std::vector<double>> FirstOpenings(const std::string& configHome) {
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    const auto stored = Printed({KEYRING_PROBE_EXE, "protect", kPassword});
    if (!stored)
        return std::nullopt;
    std::vector<double> times;
    for (int run = -1; run < kRuns; ++run) {
        const auto took = Printed({KEYRING_PROBE_EXE, "open", *stored});
        if (!took)
            return std::nullopt;
        if (run >= 0)
            times.push_back(std::stod(*took));
    }
    return times;
}

} // namespace

int main() {
    testing_support::TestHome home(bench::FastScratchDirectory());
    setenv("XDG_DATA_HOME", (home.root() + "/data").c_str(), 1);
    std::optional<std::vector<double>> keyFile, keyring;
    {
        const std::string dir = home.root() + "/plain-bus";
        std::filesystem::create_directories(dir);
        testing_support::SessionBus bus(dir);
        keyFile = FirstOpenings(home.root() + "/config-file");
    }
    {
        const std::string dir = home.root() + "/keyring-bus";
        std::filesystem::create_directories(dir);
        testing_support::SessionBus bus(dir);
        testing_support::KeyringDaemon daemon(home.root() + "/keyring.log");
        keyring = FirstOpenings(home.root() + "/config-keyring");
    }
    if (!keyFile || !keyring) {
        std::fprintf(stderr, "error: a stored password did not open\n");
        return 1;
    }
    bench::Row row = bench::FigureRow(
        "first stored password opened in a process, key in gnome-keyring (private bus)", "ms",
        *keyring, "key in the key file", *keyFile);
    row.goal = "reported";
    row.verdict = "-";
    bench::PrintRow(row);
    return 0;
}
