#include "bench/bench_support.h"

#include "bench/map_watch.h"
#include "platform/registry.h"
#include "sessions/session_store.h"
#include "support/spawn.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace bench {

std::string FastScratchDirectory() {
    return fs::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0
               ? "/dev/shm"
               : fs::temp_directory_path().string();
}

void WriteSessions(const std::string& puttyDir, int count, int groupSize) {
    setenv("PUTTYDIR", puttyDir.c_str(), 1);
    static const char* const kGroups[] = {"prod", "staging", "lab box", "db+cache", "Bob's"};
    // Stepping through the numbers by a prime that shares no factor with `count` gives
    // every number once, in an order far from sorted.
    const long step = 7919;
    for (long i = 0; i < count; ++i) {
        const long n = (i * step) % count;
        const std::string group = groupSize ? std::string(kGroups[n / groupSize % 5]) + " " +
                                                  std::to_string(n / groupSize) + "/host "
                                            : std::string(kGroups[n % 5]) + " ";
        const std::string name = group + std::to_string(n) + (n % 3 ? "" : " (web)");
        platform::Registry registry;
        if (!registry.OpenKey(SessionKeyPath(name), true))
            throw std::runtime_error("cannot create session " + name);
        registry.WriteString("HostName", "host" + std::to_string(n) + ".example.org");
    }
}

pid_t SpawnQuiet(const std::vector<std::string>& args) {
    return testing_support::Spawn(args, {.quiet = true});
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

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

void Stop(pid_t pid, int signal) {
    kill(pid, signal);
    WaitForExit(pid, 5);
}

std::optional<double> TimeToMap(MapWatch& watch, const std::vector<std::string>& args,
                                const char* title, int endSignal) {
    watch.Drain();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = SpawnQuiet(args);
    const bool mapped = watch.WaitForMap(title, 60);
    const double elapsed = MillisecondsSince(start);
    Stop(pid, endSignal);
    if (!mapped)
        return std::nullopt;
    return elapsed;
}

std::optional<pid_t> StartTrayHost(MapWatch& watch) {
    const pid_t trayer = SpawnQuiet({"trayer", "--edge", "top", "--align", "right", "--widthtype",
                                     "pixel", "--width", "100", "--height", "24"});
    for (int i = 0; i < 500 && !watch.TrayHostPresent(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (watch.TrayHostPresent())
        return trayer;
    Stop(trayer);
    return std::nullopt;
}

Summary Summarise(std::vector<double> values) {
    Summary summary;
    if (values.empty())
        return summary;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    summary.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    summary.min = values.front();
    summary.max = values.back();
    return summary;
}

// Three significant figures or so, never in exponent form.
static std::string Format(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value >= 100 ? "%.0f" : value >= 10 ? "%.1f" : "%.2f", value);
    return text;
}

void PrintRow(const Row& row) {
    const std::string unit = row.unit.empty() ? "" : " " + row.unit;
    std::string floor = "-";
    std::string ratio = "-";
    if (!row.floorName.empty()) {
        floor = row.floorName + ": " + Format(row.floor.median) + unit;
        if (row.floor.median > 0)
            ratio = Format(row.value.median / row.floor.median) + "x";
    }
    std::printf("%s\t%s\t%s\t%s\t%d\t%s\t%s\t%s\t%s\n", row.figure.c_str(),
                (Format(row.value.median) + unit).c_str(), Format(row.value.min).c_str(),
                Format(row.value.max).c_str(), row.runs, floor.c_str(), ratio.c_str(),
                row.goal.c_str(), row.verdict.c_str());
    std::fflush(stdout);
}

Row FigureRow(std::string figure, std::string unit, const std::vector<double>& values,
              std::string floorName, const std::vector<double>& floor) {
    Row row;
    row.figure = std::move(figure);
    row.unit = std::move(unit);
    row.runs = int(values.size());
    row.value = Summarise(values);
    row.floorName = std::move(floorName);
    row.floor = Summarise(floor);
    return row;
}

std::string Verdict(int runs, bool met) {
    if (runs == 0)
        return "not measured";
    return met ? "pass" : "MISS";
}

} // namespace bench
