#pragma once

#include <string>

// The settings file: "Quorvel.ini" beside the running executable, worked out anew at
// each use so that a copy of the program elsewhere keeps settings of its own.
inline constexpr const char* SettingsFileName = "Quorvel.ini";

std::string SettingsFilePath();
