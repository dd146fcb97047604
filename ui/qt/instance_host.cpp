#include "ui/qt/instance_host.h"

#include "platform/settings_path.h"
#include "sessions/session_list.h"
#include "ui/qt/error_handler.h"
#include "ui/qt/main_window.h"
#include "ui/qt/text.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

namespace ui {

InstanceHost::InstanceHost(QWidget* window, PriorInstanceServer::Handler handler)
    : QObject(window)
    , m_handler(std::move(handler))
    , m_owner(ui::Bytes(window->objectName())) {
    setObjectName(QStringLiteral("InstanceHost"));
}

InstanceHost::~InstanceHost() = default;

InstanceHost* InstanceHost::Of(QWidget* window) {
    return window->findChild<InstanceHost*>(QString(), Qt::FindDirectChildrenOnly);
}

void InstanceHost::SetRequest(instance::PriorRequest request,
                              std::function<void(const std::string&)> refused) {
    m_request = std::move(request);
    m_refused = std::move(refused);
}

std::string InstanceHost::Title() const {
    return ui::Bytes(QCoreApplication::applicationName());
}

std::string InstanceHost::ExeName() const {
    return platform::ExecutablePath();
}

void InstanceHost::Terminate() {
    m_givesWay = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void InstanceHost::ShowException(const std::exception& error) {
    ShowDefaultError(error);
}

void InstanceHost::ShowWarning(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Warning, ui::Text(title), ui::Text(text), QMessageBox::Ok);
    box.exec();
}

void InstanceHost::Listen(const std::string& meetingPlace) {
    m_server = std::make_unique<PriorInstanceServer>(m_handler, nullptr);
    if (!m_server->Listen(ui::Text(meetingPlace)))
        throw std::runtime_error("Unable to listen at " + meetingPlace);
}

void InstanceHost::StopListening() {
    m_server.reset();
}

void InstanceHost::AskPriorInstance(const std::string& meetingPlace) {
    const auto answer = ui::AskPriorInstance(ui::Text(meetingPlace), m_request);
    if (!answer) {
        // A copy that merely gave way has nothing to report; an explicit request that
        // went nowhere is worth telling.
        if (m_request.kind != instance::PriorRequest::Kind::Activate && m_refused)
            m_refused("the running copy did not answer");
        throw std::runtime_error("No answer at " + meetingPlace);
    }
    if (const std::string refusal = instance::RefusalOf(*answer); !refusal.empty() && m_refused)
        m_refused("the running copy refused: " + refusal);
}

TOneInstance* NewOneInstance(Tfrm_Main* window) {
    const auto handler = [window](const instance::PriorRequest& request) -> std::string {
        switch (request.kind) {
        case instance::PriorRequest::Kind::Activate:
            BringForward(window);
            break;
        case instance::PriorRequest::Kind::Show:
            window->ShowMainWindow();
            break;
        case instance::PriorRequest::Kind::Open:
            if (!IsListedSession(request.name))
                return "no saved session is named \"" + request.name + "\"";
            // The answer goes first: a login dialog could keep the asking copy waiting.
            QTimer::singleShot(0, window,
                               [window, name = request.name] { window->OpenSession(name); });
            break;
        }
        return {};
    };
    InstanceHost* host = InstanceHost::Of(window);
    if (!host)
        host = new InstanceHost(window, handler);
    return new TOneInstance(host->Owner(), *host, *host);
}

} // namespace ui
