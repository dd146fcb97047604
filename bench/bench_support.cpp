#include "bench/bench_support.h"

#include "platform/registry.h"
#include "sessions/session_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace bench {

std::string FastScratchDirectory() {
    return fs::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0
               ? "/dev/shm"
               : fs::temp_directory_path().string();
}

void WriteSessions(const std::string& puttyDir, int count) {
    setenv("PUTTYDIR", puttyDir.c_str(), 1);
    static const char* const kGroups[] = {"prod", "staging", "lab box", "db+cache", "Bob's"};
    // Stepping through the numbers by a prime that shares no factor with `count` gives
    // every number once, in an order far from sorted.
    const long step = 7919;
    for (long i = 0; i < count; ++i) {
        const long n = (i * step) % count;
        const std::string name =
            std::string(kGroups[n % 5]) + " " + std::to_string(n) + (n % 3 ? "" : " (web)");
        platform::Registry registry;
        if (!registry.OpenKey(SessionKeyPath(name), true))
            throw std::runtime_error("cannot create session " + name);
        registry.WriteString("HostName", "host" + std::to_string(n) + ".example.org");
    }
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

std::string Verdict(int runs, bool met) {
    if (runs == 0)
        return "not measured";
    return met ? "pass" : "MISS";
}

} // namespace bench
