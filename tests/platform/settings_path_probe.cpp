// Prints where a program at this executable's place keeps its settings file.

#include "platform/settings_path.h"

#include <cstdio>

int main() {
    std::puts(platform::SettingsFilePath("Quorvel.ini").c_str());
}
