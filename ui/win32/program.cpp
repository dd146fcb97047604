#include "ui/win32/program.h"

#include "platform/harden.h"
#include "ui/win32/main_window.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace ui {

namespace {

int RunMessageLoop(Tfrm_Main& mainWindow) {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (mainWindow.PreTranslate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return int(message.wParam);
}

} // namespace

int RunProgram(HINSTANCE instance, const std::vector<std::string>& arguments) {
    platform::HardenProcess();
    std::unique_ptr<Tfrm_Main> mainWindow;
    try {
        mainWindow = std::make_unique<Tfrm_Main>(instance);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "quorvel: %s\n", error.what());
        return 1;
    }
    mainWindow->Start(arguments);
    int result = 0;
    if (!mainWindow->EndRequested()) {
        if (mainWindow->ShowOnStart())
            mainWindow->ShowWindow();
        // A copy that gives way shows its window only briefly, and never runs the loop.
        if (!mainWindow->GivesWay())
            result = RunMessageLoop(*mainWindow);
    }
    mainWindow->Finish();
    return result;
}

} // namespace ui
