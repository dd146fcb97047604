#pragma once

#include "instance/one_instance.h"
#include "instance/prior_request.h"
#include "ui/qt/prior_instance.h"

#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class Tfrm_Main;

namespace ui {

// Where a window's single-instance guard lives: a child of the window that keeps
// the window's components, gives the guard the application (title, executable,
// termination, message boxes) and meets other copies through a PriorInstanceServer.
class InstanceHost : public QObject, public TInstanceApplication, public TActivationService {
    Q_OBJECT
public:
    InstanceHost(QWidget* window, PriorInstanceServer::Handler handler);
    ~InstanceHost() override;

    // The host placed on `window`, or nothing.
    static InstanceHost* Of(QWidget* window);

    TComponentOwner& Owner() { return m_owner; }

    // What this copy asks of the first copy should it give way (an "activate" unless
    // set), and who hears, in a sentence, that the first copy refused it or (for any
    // other request) did not answer.
    void SetRequest(instance::PriorRequest request,
                    std::function<void(const std::string& refusal)> refused);
    // Whether this copy found another running and ends.
    bool GivesWay() const { return m_givesWay; }

    std::string Title() const override;
    std::string ExeName() const override;
    void Terminate() override;
    void ShowException(const std::exception& error) override;
    void ShowWarning(const std::string& title, const std::string& text) override;

    void Listen(const std::string& meetingPlace) override;
    void StopListening() override;
    void AskPriorInstance(const std::string& meetingPlace) override;

private:
    PriorInstanceServer::Handler m_handler;
    std::unique_ptr<PriorInstanceServer> m_server;
    instance::PriorRequest m_request;
    std::function<void(const std::string&)> m_refused;
    bool m_givesWay = false;
    // Last, so that its components (the guard) go while the rest still stands.
    TComponentOwner m_owner;
};

// Places a single-instance guard on the main window, answering later copies' requests
// on it: "activate" brings it forward, "show" shows it as the tray's double-click
// does, "open" opens a listed session as a double-click on it does.
TOneInstance* NewOneInstance(Tfrm_Main* window);

} // namespace ui
