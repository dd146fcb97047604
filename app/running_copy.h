#pragma once

#include "app/copy_transport.h"
#include "app/face.h"
#include "instance/one_instance.h"
#include "instance/prior_request.h"

#include <string>
#include <string_view>

namespace app {

class MainWindow;

// The application title: what the single-instance guard knows a copy by, the main window's
// caption before start-up sets its own, and the caption of the program's boxes.
inline constexpr const char* kApplicationTitle = "Quorvel";

// "no saved session is named ...": what an open request for a name the list does not
// show gets, from the running copy or on the command line.
std::string NoSessionNamed(const std::string& name);

// The answer line (newline included) to a request line a later copy sent (newline
// removed): "ok" when `carryOut` returns nothing, else "error" and what it returned, or
// why the line is no request.
std::string
AnswerRequestLine(std::string_view line,
                  const std::function<std::string(const instance::PriorRequest&)>& carryOut);

// This copy as the single-instance guard sees it: the application it guards (its title,
// executable, the default error handler) and the way it meets other copies. A first copy
// answers later copies' requests; a later copy gives way and hands its own request over to
// the first as it ends.
class RunningCopy final : public TInstanceApplication, public TActivationService {
public:
    // `request` is what this copy asks of a first copy should it give way.
    RunningCopy(MainWindow& window, Face& face, CopyTransport& transport,
                instance::PriorRequest request);

    // Whether this copy found another running and gives way to it.
    bool GivesWay() const { return m_givesWay; }
    // Why the request handed over failed, as a sentence for the user; empty when it did
    // not (a plain request to come forward that nobody answers is no failure).
    const std::string& Failure() const { return m_failure; }

    // What a request from a later copy does here: "activate" brings the program forward,
    // "show" shows the window as the tray's double-click does, "open" opens a listed session
    // as a double-click on it does, and "link" starts PuTTY for the link (MainWindow::
    // OpenLink), each once the answer has gone (a login dialog or a box could keep the
    // asking copy waiting). Returns the refusal, empty for none.
    std::string CarryOut(const instance::PriorRequest& request);

    std::string Title() const override;
    std::string ExeName() const override;
    // The program checks GivesWay() once start-up is done and ends before its event loop.
    void Terminate() override;
    void ShowException(const std::exception& error) override;
    void ShowWarning(const std::string& title, const std::string& text) override;

    void Listen(const std::string& meetingPlace) override;
    void StopListening() override;
    void AskPriorInstance(const std::string& meetingPlace) override;

private:
    MainWindow& m_window;
    Face& m_face;
    CopyTransport& m_transport;
    instance::PriorRequest m_request;
    bool m_givesWay = false;
    std::string m_failure;
};

} // namespace app
