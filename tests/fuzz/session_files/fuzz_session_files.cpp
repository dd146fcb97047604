// The POSIX session store over any session file: listing, reading every value, a
// write, a copy and deleting. A write is refused only for what a line cannot hold and
// then leaves the file as it was; otherwise it reads back and changes no other value.

#include "fuzz/fuzz_support.h"
#include "platform/error.h"
#include "platform/posix/session_files.h"
#include "platform/registry.h"
#include "putty_names/file_names.h"
#include "putty_names/key_names.h"

#include <algorithm>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace {

const std::string kSessions = "\\Software\\SimonTatham\\PuTTY\\Sessions";

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string directory = fuzz_support::Home().sessionsDir();
    FuzzedDataProvider in(data, size);
    // Short enough for a file name of at most 255 bytes once escaped.
    std::string session = in.ConsumeRandomLengthString(80);
    session = session.substr(0, session.find('\0'));
    if (session.empty())
        session = "Default Settings";
    std::string strayFile = in.ConsumeRandomLengthString(80);
    strayFile = strayFile.substr(0, strayFile.find('\0'));
    std::replace(strayFile.begin(), strayFile.end(), '/', '_');
    const std::string name = in.ConsumeRandomLengthString(32);
    const std::string value = in.ConsumeRandomLengthString(256);
    const std::string content = in.ConsumeRemainingBytesAsString();

    const std::string fileName = SessionFileName(session);
    if (fileName == "." || fileName == "..") {
        // PuTTY names these sessions' files after the directory itself: no session
        // can be kept there, and asking for one must fail cleanly.
        platform::Registry registry;
        FUZZ_CHECK(!registry.OpenKey(kSessions + "\\" + UrlEncode(session), true));
        return 0;
    }
    const std::string file = directory + "/" + fileName;
    const std::string copyKey = UrlEncode(session + " copy");
    const std::string copyFile = FileNameForKey(copyKey);
    testing_support::WriteFile(file, content);
    if (!strayFile.empty() && strayFile != "." && strayFile != ".." && strayFile != copyFile)
        testing_support::WriteFile(directory + "/" + strayFile, content);

    platform::Registry registry;
    FUZZ_CHECK(registry.OpenKey(kSessions, false));
    const std::vector<std::string> keys = registry.GetKeyNames();
    const std::string key = UrlEncode(session);
    FUZZ_CHECK(Contains(keys, key));
    // Every listed key reads without fault, whatever its file holds.
    for (const std::string& listed : keys)
        if (registry.OpenKey(kSessions + "\\" + listed, false))
            for (const std::string& valueName : registry.GetValueNames())
                registry.ReadString(valueName);

    FUZZ_CHECK(registry.OpenKey(kSessions + "\\" + key, false));
    const std::vector<std::string> names = registry.GetValueNames();
    FUZZ_CHECK(names == platform::posix::SessionValueNames(content));
    std::vector<std::string> before;
    for (const std::string& valueName : names) {
        before.push_back(registry.ReadString(valueName));
        FUZZ_CHECK(before.back() == platform::posix::FindSessionValue(content, valueName));
    }

    bool written = true;
    try {
        registry.WriteString(name, value);
    } catch (const platform::Error&) {
        written = false;
    }
    const bool storable = name.find_first_of(std::string("=\r\n\0", 4)) == std::string::npos &&
                          value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
    FUZZ_CHECK(written == storable);
    if (written) {
        FUZZ_CHECK(registry.ReadString(name) == value);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] != name)
                FUZZ_CHECK(registry.ReadString(names[i]) == before[i]);
        std::vector<std::string> expected = names;
        if (!Contains(names, name))
            expected.push_back(name);
        FUZZ_CHECK(registry.GetValueNames() == expected);
    } else {
        FUZZ_CHECK(testing_support::ReadFile(file) == content);
    }

    // A copy holds every byte of its source.
    const std::string stored = testing_support::ReadFile(file);
    registry.MoveKey(kSessions + "\\" + key, kSessions + "\\" + copyKey, false);
    FUZZ_CHECK(testing_support::ReadFile(directory + "/" + copyFile) == stored);

    FUZZ_CHECK(registry.DeleteKey(kSessions));
    FUZZ_CHECK(!registry.KeyExists(kSessions));
    return 0;
}
