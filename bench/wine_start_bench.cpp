// Start-up of quorvel.exe under Wine, until its window is mapped, against the least
// plain Win32 program with the same parts (bench/win32/bare_window.cpp) started the same
// way in the same run, and, for comparison, against a window of only a combo box and a
// list; and the size of the two executables. All run in one Wine prefix made for the run,
// holding the same saved sessions as the Qt start-up's run, on an X server of our own with
// a tray host, with the prefix's wine server kept running so that every start is a warm
// one, as on a desktop where Wine already runs.
//
//   wine_start_bench QUORVEL_EXE BARE_WINDOW_EXE
//
// Prints one table row per figure (see bench_support.h).

#include "bench/bench_support.h"
#include "bench/map_watch.h"
#include "platform/key_export.h"
#include "platform/registry.h"
#include "support/test_home.h"
#include "support/xvfb.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 15;
constexpr int kSessions = 100;
// A killed program's ending goes on after its process is reaped (its windows and tray
// icon are taken down by Wine's server and desktop): the next start comes after a pause
// that outlasts it here, so that each is timed on a settled desktop.
constexpr auto kSettle = std::chrono::milliseconds(400);
constexpr const char* kQuorvelTitle = "Quorvel V.0.1.8";
constexpr const char* kBareTitle = "Bare Window";

std::string ReadLine(const std::string& path) {
    std::string line;
    std::getline(std::ifstream(path), line);
    return line;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wine_start_bench QUORVEL_EXE BARE_WINDOW_EXE\n");
        return 2;
    }
    testing_support::TestHome home(bench::FastScratchDirectory());
    setenv("WINEDEBUG", "-all", 1);
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    const std::string state = home.root() + "/wine-prefix.path";
    std::fprintf(stderr, "making a Wine prefix\n");
    if (std::system((std::string(WINE_RUN) + " --up " + state).c_str()) != 0) {
        std::fprintf(stderr, "error: no Wine prefix\n");
        return 1;
    }
    setenv("WINEPREFIX", ReadLine(state).c_str(), 1);

    // The saved sessions go into the prefix's registry through the registry editor, from
    // the .reg file that Quorvel itself exports.
    bench::WriteSessions(home.root() + "/putty", kSessions);
    const std::string sessions = home.root() + "/sessions.reg";
    if (!platform::ExportKey(sessions, platform::SessionsKey).written ||
        std::system(("wine regedit /S '" + sessions + "' && wineserver -w").c_str()) != 0) {
        std::fprintf(stderr, "error: the sessions did not reach the Wine prefix\n");
        return 1;
    }

    // quorvel.exe keeps its settings beside itself: a copy with a PuTTY path starts
    // without asking for one.
    const std::string appDir = home.root() + "/app";
    fs::create_directories(appDir);
    const std::string quorvel = appDir + "/quorvel.exe";
    fs::copy_file(argv[1], quorvel);
    std::ofstream(appDir + "/Quorvel.ini", std::ios::binary)
        << "[PROGRAM]\r\nPUTTY=Z:\\usr\\bin\\putty\r\n";
    const std::string bare = argv[2];

    int result = 0;
    {
        testing_support::Xvfb server;
        bench::MapWatch watch;
        const pid_t wineserver = bench::SpawnQuiet({"wineserver", "--foreground", "--persistent"});
        const std::optional<pid_t> trayer = bench::StartTrayHost(watch);
        if (!trayer) {
            std::fprintf(stderr, "error: the tray host did not start\n");
            result = 1;
        }

        // The three take turns, so that drift in the machine's speed falls on all alike;
        // one start of each first fills the caches and starts Wine's desktop process.
        std::fprintf(stderr, "start-up under Wine, %d runs each\n", kRuns);
        const auto timeToMap = [&](std::vector<std::string> args, const char* title) {
            // Wine's own start counts: from the fork of `wine` until the window is mapped;
            // killing `wine` then ends its Windows process.
            args.insert(args.begin(), "wine");
            const auto time = bench::TimeToMap(watch, args, title, SIGKILL);
            std::this_thread::sleep_for(kSettle);
            return time;
        };
        std::vector<double> app, floor, plain;
        for (int run = -1; run < kRuns; ++run) {
            const auto appTime = timeToMap({quorvel}, kQuorvelTitle);
            const auto floorTime = timeToMap({bare}, kBareTitle);
            const auto plainTime = timeToMap({bare, "--two-controls"}, kBareTitle);
            if (!appTime || !floorTime || !plainTime) {
                std::fprintf(stderr, "error: a window was not mapped (run %d, %s)\n", run,
                             !appTime     ? "quorvel.exe"
                             : !floorTime ? "floor"
                                          : "floor, 2 controls");
                result = 1;
                continue;
            }
            if (run < 0)
                continue;
            app.push_back(*appTime);
            floor.push_back(*floorTime);
            plain.push_back(*plainTime);
        }
        bench::Row start = bench::FigureRow("start-up under Wine, window mapped (warm wine server)",
                                            "ms", app, "bare Win32, same parts", floor);
        start.goal = "<= 1.10x floor";
        start.verdict = bench::Verdict(start.runs, start.value.median <= 1.10 * start.floor.median);
        bench::PrintRow(start);
        bench::Row against = bench::FigureRow("same, against a window of a combo box and a list",
                                              "ms", app, "bare Win32, 2 controls", plain);
        against.goal = "ratio reported";
        against.verdict = "-";
        bench::PrintRow(against);

        std::system("wineserver -k");
        if (trayer)
            bench::Stop(*trayer);
        waitpid(wineserver, nullptr, 0);
    }
    std::system((std::string(WINE_RUN) + " --down " + state).c_str());

    const double mib = 1024.0 * 1024.0;
    bench::Row size =
        bench::FigureRow("quorvel.exe size", "MiB", {double(fs::file_size(argv[1])) / mib},
                         "bare Win32", {double(fs::file_size(bare)) / mib});
    size.goal = "<= 2 MiB";
    size.verdict = bench::Verdict(1, size.value.median <= 2.0);
    bench::PrintRow(size);
    return result;
}
