#pragma once

#include "platform/key_export.h"

#include <string>

// What an export wrote, and what it had to leave out (see platform/key_export.h).
using ExportResult = platform::KeyExport;

// Writes every saved session to `path` as the .reg file that "regedit /E" writes for
// HKEY_CURRENT_USER\Software\SimonTatham\PuTTY\Sessions, which regedit on Windows
// imports and PuTTY for Windows then opens. The earlier file is left as it was when
// the export fails. Raises nothing: what cannot be read is left out and counted.
ExportResult ExportSessions(const std::string& path);

// The text to show after an export: "Saved" or "Save Failed"; after "Saved", when
// something was left out, a second line that says how many values and which sessions
// were left out, and why.
std::string ExportMessage(const ExportResult& result);
