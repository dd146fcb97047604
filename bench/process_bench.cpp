// Whole-process figures on an X server of our own (Xvfb) with a tray host (trayer):
// start-up until the window and the tray icon are shown and its peak memory, against a
// bare Qt program with the same widgets; with 10,000 sessions, a right-click on the tray
// icon until its menu is mapped and Super+Q until the hidden window is mapped, against the
// same bare program, and the peak memory against a bare Qt list of those sessions; with
// 100,000 sessions in groups of 1,000, opening the tray's "&Sessions" submenu and then a
// group, against a bare Qt tray menu holding the same submenus and items, and the peak
// memory after it against a bare Qt list of those sessions; CPU time and context switches
// while hidden in the tray; a link handed to the running copy until PuTTY is started,
// against --open of a saved session handed over the same way; and, with 10,000 sessions,
// the time until Quorvel's window is mapped against the time until PuTTY's own
// configuration window, which lists the same sessions, is. Prints one table row per figure
// (see bench_support.h).

#include "bench/bench_support.h"
#include "bench/map_watch.h"
#include "support/spawn.h"
#include "support/test_home.h"
#include "support/xvfb.h"

#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kStartRuns = 11;
constexpr int kCompareRuns = 5;
constexpr int kResponseRuns = 5;
constexpr int kIdleRuns = 3;
constexpr int kHandOverRuns = 11;
constexpr int kIdleSeconds = 10;
constexpr int kStartSessions = 100;
constexpr int kCompareSessions = 10000;
constexpr int kGroupedSessions = 100000;
constexpr int kGroupSize = 1000;
constexpr const char* kQuorvelTitle = "Quorvel V.0.1.8";
constexpr const char* kPuttyTitle = "PuTTY Configuration";
constexpr const char* kFloorTitle = "Floor";

using bench::MillisecondsSince;
using bench::SpawnQuiet;
using bench::Stop;

struct ProcessFigures {
    double milliseconds;
    double peakMiB;
};

// One start that ends itself once shown and prints that moment: the time until then, and
// the kernel's peak resident size over the whole run. What the program does as it ends
// (the settings it saves, say) is no part of starting up.
std::optional<ProcessFigures> TimedStart(const std::vector<std::string>& args) {
    int shown[2];
    if (pipe2(shown, O_CLOEXEC) != 0)
        return std::nullopt;
    const auto start = Clock::now();
    const pid_t pid = testing_support::Spawn(args, {.stdoutFd = shown[1], .quiet = true});
    close(shown[1]);
    const std::optional<rusage> usage = bench::WaitForExit(pid, 30);
    std::string printed;
    char buffer[64];
    for (ssize_t n; (n = read(shown[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, std::size_t(n));
    close(shown[0]);
    if (!usage || printed.empty())
        return std::nullopt;
    const Clock::time_point shownAt{Clock::duration(std::stoll(printed))};
    return ProcessFigures{std::chrono::duration<double, std::milli>(shownAt - start).count(),
                          double(usage->ru_maxrss) / 1024};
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

// Waits until `pid` has not switched context for `quiet`, at most 5 s.
void Settle(pid_t pid, std::chrono::milliseconds quiet) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    long last = -1;
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(quiet);
        const long now = ReadActivity(pid).switches;
        if (now == last)
            break;
        last = now;
    }
}

// Starts a program that stays hidden in the tray, lets it settle (no context switch for
// half a second), then counts what it does over kIdleSeconds.
std::optional<Activity> IdleActivity(const std::vector<std::string>& args) {
    const pid_t pid = SpawnQuiet(args);
    Settle(pid, std::chrono::milliseconds(500));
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

// The kernel's high-water mark of the resident size of a running process.
double PeakMiB(pid_t pid) {
    std::istringstream status(ReadText("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(line.find(':') + 1)) / 1024;
    return 0;
}

// The middle of the tray icon that the program whose resource name (its executable's file
// name) is `resourceName` docks, once it is there.
std::optional<bench::MapWatch::Point> WaitForIcon(bench::MapWatch& watch,
                                                  const std::string& resourceName) {
    std::optional<bench::MapWatch::Point> icon;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!(icon = watch.DockedIcon(resourceName)) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return icon;
}

constexpr auto kQuiet = std::chrono::milliseconds(250);
constexpr unsigned kRightButton = 3;

struct Shown {
    double milliseconds;
    double peakMiB;
};

// Once the program `pid` has settled: Super+Q until its window named `title` is mapped, and
// then its peak resident size; ends the program.
std::optional<Shown> ShowAndEnd(bench::MapWatch& watch, pid_t pid, const char* title) {
    Settle(pid, kQuiet);
    watch.Drain();
    watch.KeyDown(XK_Super_L);
    const auto start = Clock::now();
    watch.Tap(XK_q);
    const bool shown = watch.WaitForMap(title, 10);
    const double milliseconds = MillisecondsSince(start);
    watch.KeyUp(XK_Super_L);
    Settle(pid, kQuiet);
    const double peakMiB = PeakMiB(pid);
    Stop(pid);
    if (!shown)
        return std::nullopt;
    return Shown{milliseconds, peakMiB};
}

struct Response {
    double menuMilliseconds;
    double showMilliseconds;
    double peakMiB;
};

// A program that starts hidden in the tray, once it has settled: a right-click on its docked
// icon until the tray menu is mapped, then (the menu closed with Escape) Super+Q until its
// window named `title` is mapped; and its peak resident size once shown. The program is
// found in the tray by `resourceName`, its executable's file name.
std::optional<Response> Respond(bench::MapWatch& watch, const std::vector<std::string>& args,
                                const std::string& resourceName, const char* title) {
    const pid_t pid = SpawnQuiet(args);
    const std::optional<bench::MapWatch::Point> icon = WaitForIcon(watch, resourceName);
    if (!icon) {
        Stop(pid);
        return std::nullopt;
    }
    Settle(pid, kQuiet);
    watch.Drain();
    const auto start = Clock::now();
    watch.Press(*icon, kRightButton);
    const std::optional<Window> menu = watch.WaitForPopup(10);
    const double menuMilliseconds = MillisecondsSince(start);
    watch.Release(kRightButton);
    if (menu)
        watch.Tap(XK_Escape);
    if (!menu || !watch.WaitForUnmap(*menu, 5)) {
        Stop(pid);
        return std::nullopt;
    }
    const std::optional<Shown> shown = ShowAndEnd(watch, pid, title);
    if (!shown)
        return std::nullopt;
    return Response{menuMilliseconds, shown->milliseconds, shown->peakMiB};
}

struct GroupOpening {
    double sessionsMilliseconds;
    double groupMilliseconds;
    double peakMiB;
};

// A program that starts hidden in the tray, once it has settled: its tray menu opened with
// a right-click, then, each once the program has settled again, the "&Sessions" submenu
// opened by its letter until its menu is mapped, and its first item, a group, opened with
// Right until the group's menu is mapped; the menus closed, Super+Q shows its window named
// `title`, and then its peak resident size.
std::optional<GroupOpening> OpenGroup(bench::MapWatch& watch, const std::vector<std::string>& args,
                                      const std::string& resourceName, const char* title) {
    const pid_t pid = SpawnQuiet(args);
    const std::optional<bench::MapWatch::Point> icon = WaitForIcon(watch, resourceName);
    const auto opened = [&](unsigned long keysym) -> std::optional<double> {
        Settle(pid, kQuiet);
        watch.Drain();
        const auto start = Clock::now();
        watch.Tap(keysym);
        if (!watch.WaitForPopup(10))
            return std::nullopt;
        return MillisecondsSince(start);
    };
    std::optional<Window> menu;
    std::optional<double> sessions, group;
    if (icon) {
        Settle(pid, kQuiet);
        watch.Drain();
        watch.Press(*icon, kRightButton);
        menu = watch.WaitForPopup(10);
        watch.Release(kRightButton);
    }
    if (menu && (sessions = opened(XK_s)))
        group = opened(XK_Right);
    for (int level = 0; menu && level < 3; ++level)
        watch.Tap(XK_Escape);
    if (!group || !watch.WaitForUnmap(*menu, 5)) {
        Stop(pid);
        return std::nullopt;
    }
    const std::optional<Shown> shown = ShowAndEnd(watch, pid, title);
    if (!shown)
        return std::nullopt;
    return GroupOpening{*sessions, *group, shown->peakMiB};
}

// The peak resident size of a program that shows a window named `title`, once settled.
std::optional<double> PeakWhenShown(bench::MapWatch& watch, const std::vector<std::string>& args,
                                    const char* title) {
    watch.Drain();
    const pid_t pid = SpawnQuiet(args);
    const bool shown = watch.WaitForMap(title, 30);
    if (shown)
        Settle(pid, std::chrono::milliseconds(250));
    const double peakMiB = PeakMiB(pid);
    Stop(pid);
    if (!shown)
        return std::nullopt;
    return peakMiB;
}

void WriteSettings(const std::string& path, bool hideOnStartup, bool autoLogin = false,
                   const char* groupSeparator = "") {
    std::ofstream(path) << "[PROGRAM]\nPUTTY=" << testing_support::kPuttyRecorder
                        << "\n[S-OPTION]\nHideOnStartup=" << (hideOnStartup ? 1 : 0)
                        << "\nAutoLogin=" << (autoLogin ? 1 : 0)
                        << "\nGroupSeparator=" << groupSeparator << "\n";
}

std::uintmax_t FileSize(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// A later copy started with `args` while a first copy runs, from its start until the
// first copy has started PuTTY for it: until the stand-in's record (`record`) grows. The
// later copy must then end by itself, with 0.
std::optional<double> HandedOverUntilPuttyStarts(const std::vector<std::string>& args,
                                                 const std::string& record) {
    const std::uintmax_t before = FileSize(record);
    const auto start = Clock::now();
    const pid_t pid = SpawnQuiet(args);
    const auto deadline = start + std::chrono::seconds(10);
    while (FileSize(record) == before && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    const double milliseconds = MillisecondsSince(start);
    const bool ended = bench::WaitForExit(pid, 10).has_value();
    if (FileSize(record) == before || !ended)
        return std::nullopt;
    return milliseconds;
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

    std::fprintf(stderr, "writing %d, %d and %d grouped sessions through the store\n",
                 kStartSessions, kCompareSessions, kGroupedSessions);
    const std::string fewSessions = home.root() + "/putty-few";
    const std::string manySessions = home.root() + "/putty-many";
    const std::string groupedSessions = home.root() + "/putty-grouped";
    bench::WriteSessions(manySessions, kCompareSessions);
    bench::WriteSessions(fewSessions, kStartSessions);
    bench::WriteSessions(groupedSessions, kGroupedSessions, kGroupSize);

    testing_support::Xvfb server;
    bench::MapWatch watch;
    const std::optional<pid_t> trayer = bench::StartTrayHost(watch);
    if (!trayer) {
        std::fprintf(stderr, "error: the tray host did not start\n");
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
    bench::Row start = bench::FigureRow("start-up, window + tray icon shown (" +
                                            std::to_string(kStartSessions) + " sessions)",
                                        "ms", startTimes, "bare Qt", floorTimes);
    start.goal = "<= 1.10x floor";
    start.verdict = bench::Verdict(start.runs, start.value.median <= 1.10 * start.floor.median);
    bench::PrintRow(start);
    bench::Row memory = bench::FigureRow("peak memory of that start-up (maxrss)", "MiB",
                                         startMemory, "bare Qt", floorMemory);
    memory.goal = "<= floor + 3 MiB";
    memory.verdict = bench::Verdict(memory.runs, memory.value.median <= memory.floor.median + 3);
    bench::PrintRow(memory);

    // With many sessions, hidden in the tray: the tray menu and Super+Q, each opening the
    // first since the start, and memory once the window is shown.
    std::fprintf(stderr, "%d sessions, tray menu and Super+Q, %d runs each\n", kCompareSessions,
                 kResponseRuns);
    setenv("PUTTYDIR", manySessions.c_str(), 1);
    WriteSettings(settings, true);
    std::vector<double> menuTimes, floorMenuTimes, showTimes, floorShowTimes, manyMemory,
        listMemory;
    for (int run = -1; run < kResponseRuns; ++run) {
        const auto app = Respond(watch, {quorvel}, "quorvel", kQuorvelTitle);
        const auto floor = Respond(watch, {floorGui, "--hidden"}, "floor_gui", kFloorTitle);
        const auto list = PeakWhenShown(watch, {floorGui, "--window"}, kFloorTitle);
        if (!app || !floor || !list) {
            std::fprintf(stderr, "error: a tray menu or a window did not open in time\n");
            result = 1;
            continue;
        }
        if (run < 0)
            continue;
        menuTimes.push_back(app->menuMilliseconds);
        floorMenuTimes.push_back(floor->menuMilliseconds);
        showTimes.push_back(app->showMilliseconds);
        floorShowTimes.push_back(floor->showMilliseconds);
        manyMemory.push_back(app->peakMiB);
        listMemory.push_back(*list);
    }
    const std::string many = std::to_string(kCompareSessions) + " sessions";
    bench::Row menu =
        bench::FigureRow("right-click on the tray icon until its menu is mapped, " + many, "ms",
                         menuTimes, "bare Qt", floorMenuTimes);
    menu.goal = "<= 1.2x floor";
    menu.verdict = bench::Verdict(menu.runs, menu.value.median <= 1.2 * menu.floor.median);
    bench::PrintRow(menu);
    bench::Row show = bench::FigureRow("Super+Q until the hidden window is mapped, " + many, "ms",
                                       showTimes, "bare Qt", floorShowTimes);
    show.goal = "<= 1.2x floor";
    show.verdict = bench::Verdict(show.runs, show.value.median <= 1.2 * show.floor.median);
    bench::PrintRow(show);
    bench::Row manyPeak =
        bench::FigureRow("peak memory, " + many + ", window shown and tray menu opened", "MiB",
                         manyMemory, "bare Qt list", listMemory);
    manyPeak.goal = "<= floor + 8 MiB";
    manyPeak.verdict =
        bench::Verdict(manyPeak.runs, manyPeak.value.median <= manyPeak.floor.median + 8);
    bench::PrintRow(manyPeak);

    // Grouped sessions: "&Sessions" and one group opened, each the first time since the start.
    std::fprintf(stderr, "%d sessions in groups of %d, \"&Sessions\" and a group, %d runs each\n",
                 kGroupedSessions, kGroupSize, kResponseRuns);
    setenv("PUTTYDIR", groupedSessions.c_str(), 1);
    WriteSettings(settings, true, false, "/");
    std::vector<double> groupTimes, floorGroupTimes, groupMemory, groupListMemory;
    for (int run = -1; run < kResponseRuns; ++run) {
        const auto app = OpenGroup(watch, {quorvel}, "quorvel", kQuorvelTitle);
        const auto floor = OpenGroup(watch, {floorGui, "--groups"}, "floor_gui", kFloorTitle);
        const auto list = PeakWhenShown(watch, {floorGui, "--window"}, kFloorTitle);
        if (!app || !floor || !list) {
            std::fprintf(stderr, "error: a submenu or a window did not open in time\n");
            result = 1;
            continue;
        }
        std::fprintf(stderr, "  \"&Sessions\" + group: %.1f + %.1f ms, bare %.1f + %.1f ms\n",
                     app->sessionsMilliseconds, app->groupMilliseconds, floor->sessionsMilliseconds,
                     floor->groupMilliseconds);
        if (run < 0)
            continue;
        groupTimes.push_back(app->sessionsMilliseconds + app->groupMilliseconds);
        floorGroupTimes.push_back(floor->sessionsMilliseconds + floor->groupMilliseconds);
        groupMemory.push_back(app->peakMiB);
        groupListMemory.push_back(*list);
    }
    const std::string grouped =
        std::to_string(kGroupedSessions) + " sessions in groups of " + std::to_string(kGroupSize);
    bench::Row groupOpen = bench::FigureRow(
        "\"&Sessions\" then a group opened from the tray menu until mapped, " + grouped, "ms",
        groupTimes, "bare Qt menus holding the same items", floorGroupTimes);
    groupOpen.goal = "<= 1.2x floor";
    groupOpen.verdict =
        bench::Verdict(groupOpen.runs, groupOpen.value.median <= 1.2 * groupOpen.floor.median);
    bench::PrintRow(groupOpen);
    bench::Row groupPeak = bench::FigureRow("peak memory after it, window shown, " + grouped, "MiB",
                                            groupMemory, "bare Qt list", groupListMemory);
    groupPeak.goal = "<= floor + 8 MiB";
    groupPeak.verdict =
        bench::Verdict(groupPeak.runs, groupPeak.value.median <= groupPeak.floor.median + 8);
    bench::PrintRow(groupPeak);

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
    bench::Row idleSwitches =
        bench::FigureRow("context switches" + idle, "", switches, "bare Qt", floorSwitches);
    idleSwitches.goal = "0";
    idleSwitches.verdict = bench::Verdict(idleSwitches.runs, idleSwitches.value.max == 0);
    bench::PrintRow(idleSwitches);
    bench::Row idleCpu = bench::FigureRow("CPU time" + idle, "ms", cpu, "bare Qt", floorCpu);
    idleCpu.goal = "0";
    idleCpu.verdict = bench::Verdict(idleCpu.runs, idleCpu.value.max == 0);
    bench::PrintRow(idleCpu);

    // A link and a saved session handed over to a copy hidden in the tray, taking turns.
    // The session has a user name and a password stored and Auto-Login is on, so that it
    // starts PuTTY at once, as the link does.
    std::fprintf(stderr, "a link and --open handed to the running copy, %d runs each\n",
                 kHandOverRuns);
    std::ofstream(fewSessions + "/sessions/web") << "HostName=10.0.0.1\nUserName=root\nUserPW=pw\n";
    WriteSettings(settings, true, true);
    const std::string record = home.root() + "/record";
    std::vector<double> linkTimes, openTimes;
    const pid_t first = SpawnQuiet({quorvel});
    const auto docked = Clock::now() + std::chrono::seconds(30);
    while (!watch.DockedIcon("quorvel") && Clock::now() < docked)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Settle(first, std::chrono::milliseconds(250));
    for (int run = -1; run < kHandOverRuns; ++run) {
        const auto link =
            HandedOverUntilPuttyStarts({quorvel, "ssh://alice@10.0.0.1:2222"}, record);
        const auto open = HandedOverUntilPuttyStarts({quorvel, "--open", "web"}, record);
        if (!link || !open) {
            std::fprintf(stderr, "error: a request handed over started no PuTTY\n");
            result = 1;
            continue;
        }
        if (run < 0)
            continue;
        linkTimes.push_back(*link);
        openTimes.push_back(*open);
    }
    Stop(first);
    bench::Row handOver =
        bench::FigureRow("a link handed to the running copy until PuTTY is started", "ms",
                         linkTimes, "--open of a saved session", openTimes);
    handOver.goal = "<= 1.2x floor";
    handOver.verdict =
        bench::Verdict(handOver.runs, handOver.value.median <= 1.2 * handOver.floor.median);
    bench::PrintRow(handOver);
    WriteSettings(settings, false);

    // PuTTY lists the same sessions in its configuration window.
    std::fprintf(stderr, "%d sessions, Quorvel against PuTTY, %d runs each\n", kCompareSessions,
                 kCompareRuns);
    setenv("PUTTYDIR", manySessions.c_str(), 1);
    std::vector<double> quorvelMaps, puttyMaps;
    for (int run = -1; run < kCompareRuns; ++run) {
        const auto app = bench::TimeToMap(watch, {quorvel}, kQuorvelTitle);
        const auto putty = bench::TimeToMap(watch, {"putty"}, kPuttyTitle);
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
    bench::Row compare = bench::FigureRow(
        "start-up to window mapped, " + std::to_string(kCompareSessions) + " sessions", "ms",
        quorvelMaps, "PuTTY's configuration window", puttyMaps);
    compare.goal = "ratio reported";
    compare.verdict = "-";
    bench::PrintRow(compare);

    Stop(*trayer);
    return result;
}
