#pragma once

#include "app/main_window.h"
#include "recording_face.h"
#include "support/test_home.h"

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The behaviour of the two windows, started in the test process against a recording face
// and launcher: a private home, the real session store, and a settings file beside the
// test executable.
class CoreFixture {
public:
    // `settings` is the text of Quorvel.ini; nothing leaves no settings file at all.
    explicit CoreFixture(const std::optional<std::string>& settings = "[PROGRAM]\nPUTTY=putty\n");
    ~CoreFixture();

    // Runs start-up, as the program entry does.
    app::MainWindow& Start(const std::vector<std::string>& arguments = {});

    // A saved session with these values.
    void AddSession(const std::string& name, const std::map<std::string, std::string>& values);
    // A session's value as stored, or nothing when the session does not exist.
    std::optional<std::string> Value(const std::string& session, const std::string& name) const;
    // The settings file's text, line ends made LF.
    std::string Settings() const;

    testing_support::TestHome home;
    RecordingFace face;
    RecordingLauncher launcher;
    std::string settingsPath;
    // What the program remembers (usage_store.h), beside the settings file.
    std::string usagePath;
    std::unique_ptr<app::MainWindow> window;
};

// A text as a table shows it: every byte from 0x80 up as \xNN.
std::string Printable(const std::string& bytes);

// A table row's test name: its sentence, with "_" for every character a name cannot hold.
template <typename Info> std::string SentenceName(const Info& info) {
    std::string name;
    for (const char* p = info.param.sentence; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}
