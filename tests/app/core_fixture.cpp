#include "core_fixture.h"

#include "app/settings.h"
#include "platform/registry.h"
#include "sessions/session_store.h"

#include <cstdio>
#include <filesystem>

CoreFixture::CoreFixture(const std::optional<std::string>& settings)
    : settingsPath(SettingsFilePath())
    , usagePath(app::UsageFilePath(settingsPath)) {
    std::filesystem::remove(settingsPath);
    std::filesystem::remove(usagePath);
    if (settings)
        testing_support::WriteFile(settingsPath, *settings);
}

CoreFixture::~CoreFixture() {
    std::error_code ignored;
    std::filesystem::remove(settingsPath, ignored);
    std::filesystem::remove(usagePath, ignored);
}

app::MainWindow& CoreFixture::Start(const std::vector<std::string>& arguments) {
    window = std::make_unique<app::MainWindow>(face, std::ref(launcher));
    face.onHide = [this] { window->FormHide(); };
    face.onLoginClose = [this] { window->loginDialog().FormCloseQuery(); };
    window->FormCreate(arguments);
    return *window;
}

void CoreFixture::AddSession(const std::string& name,
                             const std::map<std::string, std::string>& values) {
    platform::Registry registry;
    registry.OpenKey(SessionKeyPath(name), true);
    for (const auto& [key, value] : values)
        registry.WriteString(key, value);
}

std::optional<std::string> CoreFixture::Value(const std::string& session,
                                              const std::string& name) const {
    platform::Registry registry;
    if (!registry.OpenKey(SessionKeyPath(session), false))
        return std::nullopt;
    return registry.ReadString(name);
}

std::string CoreFixture::Settings() const {
    std::string text = testing_support::ReadFile(settingsPath);
    std::string lf;
    for (char c : text)
        if (c != '\r')
            lf += c;
    return lf;
}

std::string Printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}
