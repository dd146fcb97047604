// In-process figures, timed with Google Benchmark: RefreshSessions over 1,000, 10,000
// and 100,000 saved sessions, unchanged since the last refresh and filled from empty, each
// until the call returns and until the submenu is complete as well, against reading the directory
// and sorting the names alone; and quick connect from the key press to PuTTY's start against a bare
// posix_spawn of the same program. Prints one table row per figure (see bench_support.h).

#include "bench/bench_support.h"
#include "support/test_home.h"

#include "app/settings.h"
#include "ui/qt/error_handler.h"
#include "ui/qt/main_window.h"
#include "ui/qt/sessions_menu.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

testing_support::TestHome* g_home = nullptr;
Tfrm_Main* g_window = nullptr;
std::string g_recorder;
std::string g_record;

std::string PuttyDir(int sessions) {
    return g_home->root() + "/putty-" + std::to_string(sessions);
}

ui::SessionsMenu& Submenu() {
    return *g_window->controls().sessionsMenu;
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One refresh, timed until it returns, or with `complete` until the submenu also holds
// every entry, as when the tray menu is opened at once. A submenu that a refresh replaces
// is deleted in the event loop right after the handler; that deletion is part of what the
// user waits for, so it is timed too. The submenu's idle-time filling is not.
double TimedRefresh(bool complete) {
    const auto start = Clock::now();
    g_window->core().RefreshSessions();
    if (complete)
        Submenu().Complete();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double seconds = Seconds(start);
    Submenu().Complete();
    return seconds;
}

void CheckSubmenu(benchmark::State& state, int sessions) {
    if (Submenu().menu()->actions().size() != sessions)
        state.SkipWithError("the submenu does not hold every session");
}

// A refresh of the list and the submenu over `sessions` saved sessions that have not
// changed since the last one, as when the user presses F5.
void Refresh(benchmark::State& state) {
    const int sessions = int(state.range(0));
    setenv("PUTTYDIR", PuttyDir(sessions).c_str(), 1);
    TimedRefresh(true);
    for (auto _ : state)
        state.SetIterationTime(TimedRefresh(state.range(1)));
    CheckSubmenu(state, sessions);
}

// The list and the submenu filled from empty, as at start-up.
void FirstFill(benchmark::State& state) {
    const int sessions = int(state.range(0));
    for (auto _ : state) {
        setenv("PUTTYDIR", PuttyDir(0).c_str(), 1);
        TimedRefresh(true);
        setenv("PUTTYDIR", PuttyDir(sessions).c_str(), 1);
        state.SetIterationTime(TimedRefresh(state.range(1)));
    }
    CheckSubmenu(state, sessions);
}

// The floor: the names of the directory's regular files, sorted bytewise.
void ReadAndSort(benchmark::State& state) {
    const std::string dirPath = PuttyDir(int(state.range(0))) + "/sessions";
    for (auto _ : state) {
        const auto start = Clock::now();
        std::vector<std::string> names;
        DIR* dir = opendir(dirPath.c_str());
        while (const dirent* entry = dir ? readdir(dir) : nullptr)
            if (entry->d_type == DT_REG)
                names.emplace_back(entry->d_name);
        if (dir)
            closedir(dir);
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names.data());
        state.SetIterationTime(Seconds(start));
    }
}

int RecordedRuns() {
    std::ifstream in(g_record);
    int runs = 0;
    for (std::string line; std::getline(in, line);)
        runs += line == "end";
    return runs;
}

// Lets the started stand-in finish before the next start, so that starts never pile up.
void WaitForRecordedRuns(int runs) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (RecordedRuns() < runs && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Enter in the quick-connect box, delivered to the box as the window system delivers it
// (the box, not its line edit, holds the focus), up to the return of the call that
// starts PuTTY.
void QuickConnect(benchmark::State& state) {
    g_window->controls().cb_FastOpen->setEditText(QStringLiteral("telnet://127.0.0.1:2323"));
    int runs = RecordedRuns();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        const auto start = Clock::now();
        QApplication::sendEvent(g_window->controls().cb_FastOpen, &press);
        state.SetIterationTime(Seconds(start));
        WaitForRecordedRuns(++runs);
    }
    if (RecordedRuns() != runs)
        state.SkipWithError("PuTTY was not started once per key press");
}

// The floor: posix_spawn of the same stand-in with the arguments Quorvel passes.
void BareSpawn(benchmark::State& state) {
    const char* argv[] = {g_recorder.c_str(), "-telnet", "127.0.0.1", "-P", "2323", nullptr};
    int runs = RecordedRuns();
    for (auto _ : state) {
        pid_t pid;
        const auto start = Clock::now();
        posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ);
        state.SetIterationTime(Seconds(start));
        waitpid(pid, nullptr, 0);
        WaitForRecordedRuns(++runs);
    }
}

// Collects each repetition's time per iteration, in milliseconds, by benchmark name.
class Collector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            if (run.error_occurred) {
                errors.push_back(run.benchmark_name() + ": " + run.error_message);
                continue;
            }
            const std::string name = run.run_name.function_name +
                                     (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            times[name].push_back(run.real_accumulated_time * 1e3 / double(run.iterations));
            std::fprintf(stderr, "  %s: %.3f ms\n", name.c_str(), times[name].back());
        }
    }
    std::map<std::string, std::vector<double>> times;
    std::vector<std::string> errors;
};

} // namespace

BENCHMARK(Refresh)->ArgsProduct({{1000}, {0, 1}})->Iterations(5)->Repetitions(9)->UseManualTime();
BENCHMARK(FirstFill)->ArgsProduct({{1000}, {0, 1}})->Iterations(5)->Repetitions(9)->UseManualTime();
BENCHMARK(ReadAndSort)->Arg(1000)->Iterations(5)->Repetitions(9)->UseManualTime();
BENCHMARK(Refresh)->ArgsProduct({{10000}, {0, 1}})->Iterations(3)->Repetitions(7)->UseManualTime();
BENCHMARK(FirstFill)
    ->ArgsProduct({{10000}, {0, 1}})
    ->Iterations(3)
    ->Repetitions(7)
    ->UseManualTime();
BENCHMARK(ReadAndSort)->Arg(10000)->Iterations(3)->Repetitions(7)->UseManualTime();
BENCHMARK(Refresh)->ArgsProduct({{100000}, {0, 1}})->Iterations(1)->Repetitions(5)->UseManualTime();
BENCHMARK(FirstFill)
    ->ArgsProduct({{100000}, {0, 1}})
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime();
BENCHMARK(ReadAndSort)->Arg(100000)->Iterations(1)->Repetitions(5)->UseManualTime();
BENCHMARK(QuickConnect)->Iterations(10)->Repetitions(9)->UseManualTime();
BENCHMARK(BareSpawn)->Iterations(10)->Repetitions(9)->UseManualTime();

int main(int argc, char** argv) {
    // No window system is needed to time these, and none is touched.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing_support::TestHome home(bench::FastScratchDirectory());
    g_home = &home;
    g_recorder = testing_support::kPuttyRecorder;
    g_record = home.root() + "/record";
    setenv("QUORVEL_RECORD", g_record.c_str(), 1);
    std::fprintf(stderr, "writing 1,000, 10,000 and 100,000 sessions through the store\n");
    for (int sessions : {1000, 10000, 100000})
        bench::WriteSessions(PuttyDir(sessions), sessions);
    setenv("PUTTYDIR", PuttyDir(1000).c_str(), 1);

    ui::GuardedApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The settings file lives beside the running executable.
    const std::string settings = SettingsFilePath();
    std::ofstream(settings) << "[PROGRAM]\nPUTTY=" << g_recorder << "\n";
    int result = 0;
    {
        Tfrm_Main window;
        frm_Main = &window;
        window.core().FormCreate({});
        g_window = &window;
        benchmark::Initialize(&argc, argv);
        Collector collector;
        benchmark::RunSpecifiedBenchmarks(&collector);
        benchmark::Shutdown();
        frm_Main = nullptr;

        for (const std::string& error : collector.errors) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            result = 1;
        }
        const std::pair<int, double> refreshGoals[] = {{1000, 10}, {10000, 60}, {100000, 1500}};
        const std::pair<const char*, const char*> kinds[] = {{"Refresh", "unchanged"},
                                                             {"FirstFill", "filled from empty"}};
        const std::pair<const char*, const char*> ends[] = {
            {"/0", ": until it returns"}, {"/1", ": until the submenu is complete"}};
        for (const auto& [sessions, goal] : refreshGoals)
            for (const auto& [benchmark, kind] : kinds)
                for (const auto& [complete, end] : ends) {
                    const std::string arg = "/" + std::to_string(sessions);
                    const std::string name = benchmark + arg + complete;
                    bench::Row row = bench::FigureRow(
                        "RefreshSessions, " + std::to_string(sessions) + " sessions " + kind + end,
                        "ms", collector.times[name], "read dir + sort",
                        collector.times["ReadAndSort" + arg]);
                    // The submenu filled from empty at the largest size is reported only,
                    // held to no goal.
                    if (sessions == 100000 && std::string(benchmark) == "FirstFill" &&
                        std::string(complete) == "/1") {
                        row.goal = "reported";
                        row.verdict = "-";
                    } else {
                        row.goal = "<= " + std::to_string(int(goal)) + " ms";
                        row.verdict = bench::Verdict(row.runs, row.value.median <= goal);
                    }
                    bench::PrintRow(row);
                }
        bench::Row launch = bench::FigureRow("quick connect: Enter to PuTTY started", "ms",
                                             collector.times["QuickConnect"], "bare posix_spawn",
                                             collector.times["BareSpawn"]);
        launch.goal = "<= 5 ms";
        launch.verdict = bench::Verdict(launch.runs, launch.value.median <= 5);
        bench::PrintRow(launch);
    }
    std::filesystem::remove(settings);
    return result;
}
