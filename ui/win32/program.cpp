#include "ui/win32/program.h"

#include "app/program.h"
#include "ui/win32/console.h"
#include "ui/win32/error_handler.h"
#include "ui/win32/main_window.h"
#include "ui/win32/prior_instance.h"

#include <memory>

namespace ui {

namespace {

// The Windows face of a whole run: the main window, which owns the rest, and the message
// loop.
class Win32Program final : public app::ProgramFace {
public:
    explicit Win32Program(HINSTANCE instance)
        : m_window(instance) {}

    app::MainWindow& Window() override { return m_window.core(); }
    app::Face& Windows() override { return m_window; }
    app::CopyTransport& Copies() override { return m_window.Copies(); }

    int RunEventLoop() override {
        // Whatever the command line had to say is said by now.
        DetachConsole();
        m_loopRunning = true;
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            if (m_window.PreTranslate(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        m_loopRunning = false;
        return int(message.wParam);
    }

    Loop LoopState() const override {
        if (!m_loopRunning)
            return Loop::NotRunning;
        // A later copy's request is answered by a handler of its own.
        return ui::HandlersAtWork() > 1 ? Loop::Waiting : Loop::AtRest;
    }

private:
    Tfrm_Main m_window;
    bool m_loopRunning = false;
};

} // namespace

int RunProgram(HINSTANCE instance, const std::string& program,
               const std::vector<std::string>& arguments) {
    AttachParentConsole();
    app::StandardConsole console;
    CopyDataHandOver handOver(instance);
    return app::RunProgram(arguments, program, console, handOver,
                           [instance]() -> std::unique_ptr<app::ProgramFace> {
                               return std::make_unique<Win32Program>(instance);
                           });
}

} // namespace ui
