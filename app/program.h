#pragma once

#include "app/copy_transport.h"
#include "app/program_face.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Builds the face; raises std::runtime_error when its windows cannot be made.
using FaceMaker = std::function<std::unique_ptr<ProgramFace>()>;

// Where the program's answers on its command line go.
class Console {
public:
    virtual ~Console() = default;
    // Each writes all of `text` and flushes it; false when it could not.
    virtual bool Out(std::string_view text) = 0;
    virtual bool Err(std::string_view text) = 0;
};

// The process's standard output and error.
class StandardConsole final : public Console {
public:
    bool Out(std::string_view text) override;
    bool Err(std::string_view text) override;
};

// The whole program for its arguments (after its name, as bytes), named `program` in its
// usage text; returns the exit code. The options that need no window are answered on
// `console` at once. Otherwise the single-instance guard looks for a running copy. A copy
// that gives way hands its request over through `handOver` and ends, without a face, with
// 1 when the first copy refused it or did not answer, saying so on the console. The first
// copy builds its face; the main window's start-up runs; the window is shown unless it
// starts in the tray (with no tray there, it waits a while for one and shows the window
// if none comes); and it does what the command line
// asked and runs the event loop until it is closed.
int RunProgram(const std::vector<std::string>& arguments, const std::string& program,
               Console& console, HandOver& handOver, const FaceMaker& makeFace);

} // namespace app
