#pragma once

#include <string>
#include <vector>

namespace bench {

// Where a benchmark's private home goes: /dev/shm when there is one, so that writing
// many session files does not wait for the disk.
std::string FastScratchDirectory();

// Points PUTTYDIR at `puttyDir` and writes `count` sessions there through the session
// store, as the program itself saves them. The names come in no particular order and
// include blanks and other bytes that are escaped in file names.
void WriteSessions(const std::string& puttyDir, int count);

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

// "pass" or "MISS"; "not measured" when there was no run to judge.
std::string Verdict(int runs, bool met);

} // namespace bench
