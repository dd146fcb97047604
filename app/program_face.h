#pragma once

#include "app/copy_transport.h"
#include "app/face.h"

namespace app {

class MainWindow;

// What a face gives the whole run: its windows, drawn over the behaviour it made for
// them, the carrier by which later copies reach this one, and its event loop. It is built
// only once the command line asks for the windows and the single-instance guard found no
// copy running, so that --help, --version, --list and a copy that hands its request over
// need no display.
class ProgramFace {
public:
    virtual ~ProgramFace() = default;

    virtual MainWindow& Window() = 0;
    virtual Face& Windows() = 0;
    virtual CopyTransport& Copies() = 0;
    // Runs the event loop until Face::Quit(); gives the exit code.
    virtual int RunEventLoop() = 0;

    // Where the event loop stands, as a later copy's request comes in.
    enum class Loop {
        NotRunning, // start-up (the chooser or a box it waits in), or the end
        AtRest,     // at its own level, with no handler at work
        Waiting,    // a handler waits in a box, a prompt, a menu or the chooser, whose own
                    // loop serves the program meanwhile
    };
    virtual Loop LoopState() const = 0;
};

} // namespace app
