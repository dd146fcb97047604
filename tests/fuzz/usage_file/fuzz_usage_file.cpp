// The usage file from any bytes: what is read is well formed (counts of at least 1,
// at most fifty distinct addresses) and is written back to a file that reads the same.
// Usage made up of any names, counts, times and addresses comes back as it was.

#include "app/usage_file.h"
#include "fuzz/fuzz_support.h"

#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <set>
#include <string>

namespace {

void CheckRead(const app::UsageData& data) {
    for (const auto& [name, usage] : data.sessions)
        FUZZ_CHECK(usage.count >= 1);
    FUZZ_CHECK(data.history.size() <= app::kHistoryLength);
    const std::set<std::string> distinct(data.history.begin(), data.history.end());
    FUZZ_CHECK(distinct.size() == data.history.size() && !distinct.count(""));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    if (!in.ConsumeBool()) {
        const app::UsageData read = app::ParseUsageFile(in.ConsumeRemainingBytesAsString());
        CheckRead(read);
        const std::string written = app::FormatUsageFile(read);
        FUZZ_CHECK(app::ParseUsageFile(written) == read);
        return 0;
    }

    app::UsageData made;
    while (in.remaining_bytes() > 0) {
        if (in.ConsumeBool()) {
            const std::uint32_t count = in.ConsumeIntegralInRange<std::uint32_t>(1, UINT32_MAX);
            const std::int64_t last = in.ConsumeIntegral<std::int64_t>();
            made.sessions.try_emplace(in.ConsumeRandomLengthString(64),
                                      app::SessionUsage{count, last});
        } else if (made.history.size() < app::kHistoryLength) {
            std::string address = in.ConsumeRandomLengthString(64);
            if (!address.empty() &&
                std::find(made.history.begin(), made.history.end(), address) == made.history.end())
                made.history.push_back(std::move(address));
        } else {
            break;
        }
    }
    FUZZ_CHECK(app::ParseUsageFile(app::FormatUsageFile(made)) == made);
    return 0;
}
