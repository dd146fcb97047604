#include "app/running_copy.h"

#include "app/main_window.h"
#include "launch/link.h"
#include "platform/settings_path.h"
#include "sessions/session_store.h"

#include <stdexcept>
#include <utility>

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

RunningCopy::RunningCopy(HandOver& handOver, instance::PriorRequest request)
    : m_handOver(handOver)
    , m_request(std::move(request)) {}

void RunningCopy::Attach(ProgramFace& face) {
    m_program = &face;
    m_window = &face.Window();
    m_face = &face.Windows();
    m_transport = &face.Copies();
    for (const Unshown& box : std::exchange(m_unshown, {})) {
        if (box.title.empty())
            ShowException(std::runtime_error(box.text));
        else
            ShowWarning(box.title, box.text);
    }
    if (m_meetingPlace.empty())
        return;
    m_listening = m_transport->Listen(m_meetingPlace, [this](std::string_view line) {
        return AnswerRequestLine(
            line, [this](const instance::PriorRequest& request) { return CarryOut(request); });
    });
    if (!m_listening)
        ShowException(EOneInstance("Unable to create Mutex! An Exception was raised with the "
                                   "message : Unable to listen at " +
                                   m_meetingPlace));
}

std::string RunningCopy::CarryOut(const instance::PriorRequest& request) {
    switch (request.kind) {
    case instance::PriorRequest::Kind::Activate:
        m_face->BringForward();
        break;
    case instance::PriorRequest::Kind::Show:
        if (m_program->LoopState() == ProgramFace::Loop::NotRunning)
            return kBusy;
        m_window->ShowMainWindow();
        break;
    case instance::PriorRequest::Kind::Open:
        if (!MayOpenBoxes())
            return kBusy;
        if (!SessionExists(request.name))
            return NoSessionNamed(request.name);
        Later([this, name = request.name] { m_window->OpenSession(name); });
        break;
    case instance::PriorRequest::Kind::Link: {
        if (!MayOpenBoxes())
            return kBusy;
        // A refused link is also said here, in a box: a link from a browser has no
        // terminal to print its refusal on.
        Later([this, link = request.link] { m_window->OpenLink(link); });
        const auto parsed = ParseLink(request.link);
        if (const auto* refusal = std::get_if<Refusal>(&parsed))
            return refusal->reason;
        break;
    }
    }
    return {};
}

bool RunningCopy::MayOpenBoxes() const {
    return !m_taskWaiting && m_program->LoopState() == ProgramFace::Loop::AtRest;
}

void RunningCopy::Later(std::function<void()> task) {
    m_taskWaiting = true;
    m_face->RunOnUiThread([this, task = std::move(task)] {
        // From here on a box the task opens keeps the loop from rest.
        m_taskWaiting = false;
        task();
    });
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
    if (m_face)
        m_face->ReportError(error);
    else
        m_unshown.push_back({{}, error.what()});
}

void RunningCopy::ShowWarning(const std::string& title, const std::string& text) {
    if (m_face)
        m_face->ShowWarning(title, text);
    else
        m_unshown.push_back({title, text});
}

void RunningCopy::Listen(const std::string& meetingPlace) {
    m_meetingPlace = meetingPlace;
}

void RunningCopy::StopListening() {
    if (std::exchange(m_listening, false))
        m_transport->StopListening();
}

void RunningCopy::AskPriorInstance(const std::string& meetingPlace) {
    const auto answer = m_handOver.Ask(meetingPlace, m_request);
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
