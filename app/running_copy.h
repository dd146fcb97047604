#pragma once

#include "app/copy_transport.h"
#include "app/face.h"
#include "app/program_face.h"
#include "instance/one_instance.h"
#include "instance/prior_request.h"

#include <string>
#include <string_view>
#include <vector>

namespace app {

class MainWindow;

// The application title: what the single-instance guard knows a copy by, the main window's
// caption before start-up sets its own, and the caption of the program's boxes.
inline constexpr const char* kApplicationTitle = "Quorvel";

// "no saved session is named ...": what an open request for a name the list does not
// show gets, from the running copy or on the command line.
std::string NoSessionNamed(const std::string& name);

// What a request gets that must wait for a box, or for the request before it.
inline constexpr const char* kBusy = "busy with a box or another request";

// The answer line (newline included) to a request line a later copy sent (newline
// removed): "ok" when `carryOut` returns nothing, else "error" and what it returned, or
// why the line is no request.
std::string
AnswerRequestLine(std::string_view line,
                  const std::function<std::string(const instance::PriorRequest&)>& carryOut);

// This copy as the single-instance guard sees it: the application it guards (its title,
// executable, the default error handler) and the way it meets other copies. The guard
// decides before any window is made: a later copy gives way and hands its own request over
// to the first as the guard goes, without a face; a first copy builds its face, and from
// Attach() on it answers later copies' requests and shows errors in its boxes.
class RunningCopy final : public TInstanceApplication, public TActivationService {
public:
    // `request` is what this copy asks of a first copy should it give way.
    RunningCopy(HandOver& handOver, instance::PriorRequest request);

    // The face is built: what the guard raised so far is shown in its boxes, and a first
    // copy starts answering later copies through its carrier (a failure to is shown as the
    // guard shows a mutex it cannot create, and the copy runs on, out of reach).
    void Attach(ProgramFace& face);

    // Whether this copy found another running and gives way to it.
    bool GivesWay() const { return m_givesWay; }
    // A box the guard asked for while no face was there to show it.
    struct Unshown {
        std::string title; // empty for the default error handler's box
        std::string text;
    };
    const std::vector<Unshown>& UnshownBoxes() const { return m_unshown; }
    // Why the request handed over failed, as a sentence for the user; empty when it did
    // not (a plain request to come forward that nobody answers is no failure).
    const std::string& Failure() const { return m_failure; }

    // What a request from a later copy does here; returns the refusal, empty for none.
    // Requests are carried out one at a time, and none opens a box inside another: only
    // "activate", which opens nothing, is carried out whenever it comes, bringing the
    // program forward (an open box first). "show" shows the window as the tray's
    // double-click does once start-up is over. "open" opens a listed session as a
    // double-click on it does, and "link" starts PuTTY for the link (MainWindow::
    // OpenLink), each once the answer has gone (its boxes could keep the asking copy
    // waiting); they are refused as busy (kBusy) while a handler waits in a box or another
    // such request is still to be carried out, so that no request ever waits inside
    // another's box.
    std::string CarryOut(const instance::PriorRequest& request);

    std::string Title() const override;
    std::string ExeName() const override;
    // The program checks GivesWay() once the guard has looked, and ends without a face.
    void Terminate() override;
    void ShowException(const std::exception& error) override;
    void ShowWarning(const std::string& title, const std::string& text) override;

    // The first copy answers from Attach() on: until its face is built there is nothing to
    // carry a request out with, and a later copy's HandOver waits for it meanwhile.
    void Listen(const std::string& meetingPlace) override;
    void StopListening() override;
    void AskPriorInstance(const std::string& meetingPlace) override;

private:
    // Whether a request may open boxes now: the loop at rest, nothing handed to it waiting.
    bool MayOpenBoxes() const;
    // Runs `task` from the event loop once the answer has gone, as the only one at a time.
    void Later(std::function<void()> task);

    HandOver& m_handOver;
    instance::PriorRequest m_request;
    ProgramFace* m_program = nullptr;
    MainWindow* m_window = nullptr;
    Face* m_face = nullptr;
    CopyTransport* m_transport = nullptr;
    // Where this copy, the first, answers; empty for a later copy.
    std::string m_meetingPlace;
    bool m_listening = false;
    bool m_taskWaiting = false;
    bool m_givesWay = false;
    std::vector<Unshown> m_unshown;
    std::string m_failure;
};

} // namespace app
