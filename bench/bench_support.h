#pragma once

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace bench {

class MapWatch;

// Where a benchmark's private home goes: /dev/shm when there is one, so that writing
// many session files does not wait for the disk.
std::string FastScratchDirectory();

// Points PUTTYDIR at `puttyDir` and writes `count` sessions there through the session
// store, as the program itself saves them. The names come in no particular order and
// include blanks and other bytes that are escaped in file names. With `groupSize`, each
// name is "<group>/<name>", `groupSize` sessions to a group.
void WriteSessions(const std::string& puttyDir, int count, int groupSize = 0);

// Starts a program with its output thrown away: what the programs print (GTK's warnings,
// say) would only clutter the table.
pid_t SpawnQuiet(const std::vector<std::string>& args);

double MillisecondsSince(std::chrono::steady_clock::time_point start);

// Waits up to `seconds` for `pid` to end and returns its resource use; kills it when it
// does not end in time, and returns nothing then or when it did not exit with 0.
std::optional<rusage> WaitForExit(pid_t pid, double seconds);

// Sends `signal` to `pid` and reaps it; one still running 5 s later is killed.
void Stop(pid_t pid, int signal = SIGTERM);

// The time from the start of `args` until a window named `title` is mapped; the program
// is then ended with `endSignal` (see Stop). Nothing when no such window was mapped.
std::optional<double> TimeToMap(MapWatch& watch, const std::vector<std::string>& args,
                                const char* title, int endSignal = SIGTERM);

// Starts trayer as the tray host and waits until it has taken the tray: its process, or
// nothing when it did not (and then it is stopped).
std::optional<pid_t> StartTrayHost(MapWatch& watch);

struct Summary {
    double median = 0;
    double min = 0;
    double max = 0;
};
Summary Summarise(std::vector<double> values);

// One line of the table that bench/run.sh prints, as tab-separated fields.
struct Row {
    std::string figure;
    std::string unit;
    Summary value;
    int runs = 0;
    std::string floorName;
    Summary floor;
    std::string goal;
    // "pass", "miss", or "-" for a figure without a goal of its own.
    std::string verdict;
};
void PrintRow(const Row& row);

// A row of `values` against the `floor` measured in the same run; its goal and verdict
// are the caller's.
Row FigureRow(std::string figure, std::string unit, const std::vector<double>& values,
              std::string floorName, const std::vector<double>& floor);

// "pass" or "MISS"; "not measured" when there was no run to judge.
std::string Verdict(int runs, bool met);

} // namespace bench
