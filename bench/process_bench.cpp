// Whole-process figures on an X server of our own (Xvfb) with a tray host (trayer):
// start-up until the window and the tray icon are shown and its peak memory, against a
// bare Qt program with the same widgets; CPU time and context switches while hidden in
// the tray; and, with 10,000 sessions, the time until Quorvel's window is mapped against
// the time until PuTTY's own configuration window, which lists the same sessions, is.
// Prints one table row per figure (see bench_support.h).

#include "bench/bench_support.h"
#include "bench/map_watch.h"
#include "support/spawn.h"
#include "support/test_home.h"
#include "support/xvfb.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kStartRuns = 11;
constexpr int kCompareRuns = 5;
constexpr int kIdleRuns = 3;
constexpr int kIdleSeconds = 10;
constexpr int kStartSessions = 100;
constexpr int kCompareSessions = 10000;
constexpr const char* kQuorvelTitle = "Quorvel V.0.1.8";
constexpr const char* kPuttyTitle = "PuTTY Configuration";

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// What the programs print (GTK's warnings, say) would only clutter the table.
pid_t Spawn(const std::vector<std::string>& args) {
    return testing_support::Spawn(args, {.quiet = true});
}

// Waits up to `seconds` for `pid` to end and returns its resource use; kills it when it
// does not end in time and returns nothing.
std::optional<rusage> WaitForExit(pid_t pid, double seconds) {
    const int pidFd = int(syscall(SYS_pidfd_open, pid, 0));
    pollfd ready{pidFd, POLLIN, 0};
    const bool ended = pidFd >= 0 && poll(&ready, 1, int(seconds * 1000)) == 1;
    if (pidFd >= 0)
        close(pidFd);
    if (!ended)
        kill(pid, SIGKILL);
    rusage usage{};
    int status = 0;
    wait4(pid, &status, 0, &usage);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return usage;
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    if (!WaitForExit(pid, 5))
        waitpid(pid, nullptr, WNOHANG);
}

struct ProcessFigures {
    double milliseconds;
    double peakMiB;
};

// One start that ends itself once shown: wall time and the kernel's peak resident size.
std::optional<ProcessFigures> TimedStart(const std::vector<std::string>& args) {
    const auto start = Clock::now();
    const pid_t pid = Spawn(args);
    const std::optional<rusage> usage = WaitForExit(pid, 30);
    const double elapsed = MillisecondsSince(start);
    if (!usage)
        return std::nullopt;
    return ProcessFigures{elapsed, double(usage->ru_maxrss) / 1024};
}

// Time from the start until a window named `title` is mapped; the program is then ended.
std::optional<double> TimeToMap(bench::MapWatch& watch, const std::vector<std::string>& args,
                                const char* title) {
    watch.Drain();
    const auto start = Clock::now();
    const pid_t pid = Spawn(args);
    const bool mapped = watch.WaitForMap(title, 60);
    const double elapsed = MillisecondsSince(start);
    Stop(pid);
    if (!mapped)
        return std::nullopt;
    return elapsed;
}

struct Activity {
    long switches = 0;
    double cpuMilliseconds = 0;
};

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Context switches summed over every thread, and user plus system time of the process
// (which keeps what its ended threads used).
Activity ReadActivity(pid_t pid) {
    Activity activity;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(proc + "/task", ec)) {
        std::istringstream status(ReadText(task.path() / "status"));
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("voluntary_ctxt_switches:") ||
                line.starts_with("nonvoluntary_ctxt_switches:"))
                activity.switches += std::stol(line.substr(line.find(':') + 1));
    }
    // The command name may hold blanks; the fields after it are plain numbers.
    const std::string stat = ReadText(proc + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index)
        if (index >= 14)
            ticks += std::stol(field);
    activity.cpuMilliseconds = 1000.0 * double(ticks) / double(sysconf(_SC_CLK_TCK));
    return activity;
}

// Starts a program that stays hidden in the tray, lets it settle (no context switch for
// half a second, at most 5 s), then counts what it does over kIdleSeconds.
std::optional<Activity> IdleActivity(const std::vector<std::string>& args) {
    const pid_t pid = Spawn(args);
    const auto settleDeadline = Clock::now() + std::chrono::seconds(5);
    long last = -1;
    while (Clock::now() < settleDeadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const long now = ReadActivity(pid).switches;
        if (now == last)
            break;
        last = now;
    }
    const Activity before = ReadActivity(pid);
    std::fprintf(stderr, "  %s: %ld context switches, %.0f ms CPU while starting\n",
                 args[0].c_str(), before.switches, before.cpuMilliseconds);
    std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
    const Activity after = ReadActivity(pid);
    const bool alive = waitpid(pid, nullptr, WNOHANG) == 0;
    Stop(pid);
    if (!alive)
        return std::nullopt;
    return Activity{after.switches - before.switches,
                    after.cpuMilliseconds - before.cpuMilliseconds};
}

void WriteSettings(const std::string& path, bool hideOnStartup) {
    std::ofstream(path) << "[PROGRAM]\nPUTTY=" << testing_support::kPuttyRecorder
                        << "\n[S-OPTION]\nHideOnStartup=" << (hideOnStartup ? 1 : 0) << "\n";
}

bench::Row TimeRow(std::string figure, const std::vector<double>& values, std::string floorName,
                   const std::vector<double>& floor) {
    bench::Row row;
    row.figure = std::move(figure);
    row.unit = "ms";
    row.runs = int(values.size());
    row.value = bench::Summarise(values);
    row.floorName = std::move(floorName);
    row.floor = bench::Summarise(floor);
    return row;
}

} // namespace

int main() {
    testing_support::TestHome home(bench::FastScratchDirectory());
    // Qt would otherwise look for a tray on the user's session bus.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("QUORVEL_RECORD", (home.root() + "/record").c_str(), 1);

    // Quorvel keeps its settings beside the executable, so it runs from a copy.
    const std::string appDir = home.root() + "/app";
    fs::create_directories(appDir);
    const std::string quorvel = appDir + "/quorvel";
    fs::copy_file(QUORVEL_EXE, quorvel);
    // The same program, ending itself once shown, beside it so that it reads the same settings.
    const std::string startProbe = appDir + "/start_probe";
    fs::copy_file(START_PROBE_EXE, startProbe);
    const std::string settings = appDir + "/Quorvel.ini";
    const std::string floorGui = FLOOR_GUI_EXE;

    std::fprintf(stderr, "writing %d and %d sessions through the store\n", kStartSessions,
                 kCompareSessions);
    const std::string fewSessions = home.root() + "/putty-few";
    const std::string manySessions = home.root() + "/putty-many";
    bench::WriteSessions(manySessions, kCompareSessions);
    bench::WriteSessions(fewSessions, kStartSessions);

    testing_support::Xvfb server;
    bench::MapWatch watch;
    const pid_t trayer = Spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype",
                                "pixel", "--width", "100", "--height", "24"});
    for (int i = 0; i < 500 && !watch.TrayHostPresent(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!watch.TrayHostPresent()) {
        std::fprintf(stderr, "error: the tray host did not start\n");
        Stop(trayer);
        return 1;
    }
    int result = 0;

    // Start-up and its memory, the two programs taking turns so that drift in the
    // machine's speed falls on both alike; one start of each first fills the caches.
    std::fprintf(stderr, "start-up, %d runs each\n", kStartRuns);
    setenv("PUTTYDIR", fewSessions.c_str(), 1);
    WriteSettings(settings, false);
    std::vector<double> startTimes, floorTimes, startMemory, floorMemory;
    for (int run = -1; run < kStartRuns; ++run) {
        const auto app = TimedStart({startProbe});
        const auto floor = TimedStart({floorGui});
        if (!app || !floor) {
            std::fprintf(stderr, "error: a start did not end by itself\n");
            result = 1;
            continue;
        }
        if (run < 0)
            continue;
        startTimes.push_back(app->milliseconds);
        floorTimes.push_back(floor->milliseconds);
        startMemory.push_back(app->peakMiB);
        floorMemory.push_back(floor->peakMiB);
    }
    bench::Row start = TimeRow("start-up, window + tray icon shown (" +
                                   std::to_string(kStartSessions) + " sessions)",
                               startTimes, "bare Qt", floorTimes);
    start.goal = "<= 1.25x floor";
    start.verdict = bench::Verdict(start.runs, start.value.median <= 1.25 * start.floor.median);
    bench::PrintRow(start);
    bench::Row memory;
    memory.figure = "peak memory of that start-up (maxrss)";
    memory.unit = "MiB";
    memory.runs = int(startMemory.size());
    memory.value = bench::Summarise(startMemory);
    memory.floorName = "bare Qt";
    memory.floor = bench::Summarise(floorMemory);
    memory.goal = "<= floor + 6 MiB";
    memory.verdict = bench::Verdict(memory.runs, memory.value.median <= memory.floor.median + 6);
    bench::PrintRow(memory);

    // Hidden in the tray: nothing at all should happen.
    std::fprintf(stderr, "idle in the tray, %d runs of %d s each\n", kIdleRuns, kIdleSeconds);
    setenv("PUTTYDIR", fewSessions.c_str(), 1);
    WriteSettings(settings, true);
    std::vector<double> switches, cpu, floorSwitches, floorCpu;
    for (int run = 0; run < kIdleRuns; ++run) {
        const auto app = IdleActivity({quorvel});
        const auto floor = IdleActivity({floorGui, "--hidden"});
        if (!app || !floor) {
            std::fprintf(stderr, "error: a program hidden in the tray ended early\n");
            result = 1;
            continue;
        }
        switches.push_back(double(app->switches));
        cpu.push_back(app->cpuMilliseconds);
        floorSwitches.push_back(double(floor->switches));
        floorCpu.push_back(floor->cpuMilliseconds);
    }
    const std::string idle = " while hidden in the tray, " + std::to_string(kIdleSeconds) + " s";
    bench::Row idleSwitches;
    idleSwitches.figure = "context switches" + idle;
    idleSwitches.runs = int(switches.size());
    idleSwitches.value = bench::Summarise(switches);
    idleSwitches.floorName = "bare Qt";
    idleSwitches.floor = bench::Summarise(floorSwitches);
    idleSwitches.goal = "0";
    idleSwitches.verdict = bench::Verdict(idleSwitches.runs, idleSwitches.value.max == 0);
    bench::PrintRow(idleSwitches);
    bench::Row idleCpu = TimeRow("CPU time" + idle, cpu, "bare Qt", floorCpu);
    idleCpu.goal = "0";
    idleCpu.verdict = bench::Verdict(idleCpu.runs, idleCpu.value.max == 0);
    bench::PrintRow(idleCpu);
    WriteSettings(settings, false);

    // PuTTY lists the same sessions in its configuration window.
    std::fprintf(stderr, "%d sessions, Quorvel against PuTTY, %d runs each\n", kCompareSessions,
                 kCompareRuns);
    setenv("PUTTYDIR", manySessions.c_str(), 1);
    std::vector<double> quorvelMaps, puttyMaps;
    for (int run = -1; run < kCompareRuns; ++run) {
        const auto app = TimeToMap(watch, {quorvel}, kQuorvelTitle);
        const auto putty = TimeToMap(watch, {"putty"}, kPuttyTitle);
        if (!app || !putty) {
            std::fprintf(stderr, "error: a window was not mapped in time\n");
            result = 1;
            continue;
        }
        if (run < 0)
            continue;
        quorvelMaps.push_back(*app);
        puttyMaps.push_back(*putty);
    }
    bench::Row compare =
        TimeRow("start-up to window mapped, " + std::to_string(kCompareSessions) + " sessions",
                quorvelMaps, "PuTTY's configuration window", puttyMaps);
    compare.goal = "ratio reported";
    compare.verdict = "-";
    bench::PrintRow(compare);

    Stop(trayer);
    return result;
}
