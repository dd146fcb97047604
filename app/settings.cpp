#include "app/settings.h"

#include "platform/settings_path.h"

std::string SettingsFilePath() {
    return platform::SettingsFilePath(SettingsFileName);
}
