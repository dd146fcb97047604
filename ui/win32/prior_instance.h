#pragma once

#include "instance/one_instance.h"

#include <string>
#include <windows.h>

namespace ui {

// What the single-instance guard needs from the program on Windows. The copies meet
// through the application window: a hidden top-level window of the class
// kApplicationClass that carries the application title "Quorvel" and owns the
// program's other windows. A later copy finds the first one's by class and title,
// restores it and its last active window if minimised and brings that window forward.
class PriorInstance : public TInstanceApplication, public TActivationService {
public:
    static constexpr const char* kApplicationClass = "QuorvelApplication";
    static constexpr const char* kApplicationTitle = "Quorvel";

    explicit PriorInstance(HWND applicationWindow);

    // Whether this copy found another running and gives way to it.
    bool GivesWay() const { return m_givesWay; }

    std::string Title() const override;
    std::string ExeName() const override;
    // The program checks GivesWay() once start-up is done and ends before its event loop.
    void Terminate() override;
    void ShowException(const std::exception& error) override;
    void ShowWarning(const std::string& title, const std::string& text) override;

    // The application window is the meeting place: it exists already, and goes with the
    // program.
    void Listen(const std::string& meetingPlace) override;
    void StopListening() override;
    // Raises std::runtime_error when no earlier copy's window is found.
    void AskPriorInstance(const std::string& meetingPlace) override;

private:
    HWND m_applicationWindow;
    bool m_givesWay = false;
};

} // namespace ui
