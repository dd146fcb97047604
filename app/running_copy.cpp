#include "app/running_copy.h"

#include "app/main_window.h"
#include "launch/link.h"
#include "platform/settings_path.h"
#include "sessions/session_list.h"

#include <stdexcept>

namespace app {

std::string NoSessionNamed(const std::string& name) {
    return "no saved session is named \"" + name + "\"";
}

std::string
AnswerRequestLine(std::string_view line,
                  const std::function<std::string(const instance::PriorRequest&)>& carryOut) {
    const auto request = instance::DecodeRequest(line);
    std::string refusal;
    if (const auto* error = std::get_if<std::string>(&request))
        refusal = *error;
    else
        refusal = carryOut(std::get<instance::PriorRequest>(request));
    return refusal.empty() ? instance::OkAnswer() : instance::ErrorAnswer(refusal);
}

RunningCopy::RunningCopy(MainWindow& window, Face& face, CopyTransport& transport,
                         instance::PriorRequest request)
    : m_window(window)
    , m_face(face)
    , m_transport(transport)
    , m_request(std::move(request)) {}

std::string RunningCopy::CarryOut(const instance::PriorRequest& request) {
    switch (request.kind) {
    case instance::PriorRequest::Kind::Activate:
        m_face.BringForward();
        break;
    case instance::PriorRequest::Kind::Show:
        m_window.ShowMainWindow();
        break;
    case instance::PriorRequest::Kind::Open:
        if (!IsListedSession(request.name))
            return NoSessionNamed(request.name);
        m_face.RunOnUiThread([this, name = request.name] { m_window.OpenSession(name); });
        break;
    case instance::PriorRequest::Kind::Link: {
        // A refused link is also said here, in a box: a link from a browser has no
        // terminal to print its refusal on.
        m_face.RunOnUiThread([this, link = request.link] { m_window.OpenLink(link); });
        const auto parsed = ParseLink(request.link);
        if (const auto* refusal = std::get_if<Refusal>(&parsed))
            return refusal->reason;
        break;
    }
    }
    return {};
}

std::string RunningCopy::Title() const {
    return kApplicationTitle;
}

std::string RunningCopy::ExeName() const {
    return platform::ExecutablePath();
}

void RunningCopy::Terminate() {
    m_givesWay = true;
}

void RunningCopy::ShowException(const std::exception& error) {
    m_face.ReportError(error);
}

void RunningCopy::ShowWarning(const std::string& title, const std::string& text) {
    m_face.ShowWarning(title, text);
}

void RunningCopy::Listen(const std::string& meetingPlace) {
    const bool listening = m_transport.Listen(meetingPlace, [this](std::string_view line) {
        return AnswerRequestLine(
            line, [this](const instance::PriorRequest& request) { return CarryOut(request); });
    });
    if (!listening)
        throw std::runtime_error("Unable to listen at " + meetingPlace);
}

void RunningCopy::StopListening() {
    m_transport.StopListening();
}

void RunningCopy::AskPriorInstance(const std::string& meetingPlace) {
    const auto answer = m_transport.Ask(meetingPlace, m_request);
    if (!answer) {
        // A copy that merely gave way has nothing to report; an explicit request that
        // went nowhere is worth telling.
        if (m_request.kind != instance::PriorRequest::Kind::Activate)
            m_failure = "the running copy did not answer";
        throw std::runtime_error("No answer at " + meetingPlace);
    }
    if (const std::string refusal = instance::RefusalOf(*answer); !refusal.empty())
        m_failure = "the running copy refused: " + refusal;
}

} // namespace app
