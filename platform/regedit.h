#pragma once

#include <string>

namespace platform {

// Windows only (the POSIX build has no registry editor and writes the same file with
// the in-process exporter of sessions/reg_export.h instead).
//
// Runs "regedit /E <path> HKEY_CURRENT_USER\<keyPath>" through ShellExecuteEx (verb
// "open", SW_SHOW, the current directory), waits for the registry editor to end, and
// returns whether this run wrote `path`: the file is there and did not exist before,
// or its last write time has changed. An earlier file that the run did not replace
// therefore gives false (the editor's exit code says nothing: Wine's is 0 even for a
// missing key). `keyPath` starts with a backslash, as registry paths do; a `path`
// holding a blank is quoted.
bool ExportWithRegedit(const std::string& path, const std::string& keyPath);

} // namespace platform
