#pragma once

#include "platform/mutex.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace ui {
class PriorInstanceServer;
}

// The component's own error; it carries only its message.
class EOneInstance : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lets one copy of the program run: the first copy claims a mutex named after its
// executable's file name, and a later copy, finding it claimed, gives way and brings
// the first copy forward as it ends. Place it on the main window, set its properties,
// and call Loaded() once the window's other components exist.
class TOneInstance : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Terminate READ Terminate WRITE setTerminate)
    Q_PROPERTY(bool InformUser READ InformUser WRITE setInformUser)
    Q_PROPERTY(bool RaisePriorInstance READ RaisePriorInstance WRITE setRaisePriorInstance)

public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    // Raises a general error, before anything is attached to `owner`, when the owner
    // already has a TOneInstance.
    explicit TOneInstance(QObject* owner);
    ~TOneInstance() override;

    // A later copy ends itself (when the event loop takes the request).
    bool Terminate() const { return FTerminate; }
    void setTerminate(bool value) { FTerminate = value; }
    // A later copy tells the user.
    bool InformUser() const { return FInformUser; }
    void setInformUser(bool value) { FInformUser = value; }
    // A later copy brings the first copy forward when it is destroyed.
    bool RaisePriorInstance() const { return FRaisePriorInstance; }
    void setRaisePriorInstance(bool value) { FRaisePriorInstance = value; }
    // Called in a later copy when the mutex is found.
    const TNotifyEvent& ApplicationExists() const { return FApplicationExists; }
    void setApplicationExists(TNotifyEvent handler) { FApplicationExists = std::move(handler); }

    // The owner calls this once, when its components exist and carry their settings.
    void Loaded();

private:
    bool InstanceMutexExists();
    void CreateInstanceMutex();
    void CloseInstanceMutex();
    void ActivatePriorInstance();
    void ShowError(const QString& text);
    void ReportException(const QString& text, const std::exception& error);

    std::optional<platform::NamedMutex> FMutex;
    QString FTitle;
    bool FOwnsMutex = false;

    bool FTerminate = true;
    bool FInformUser = false;
    bool FRaisePriorInstance = false;
    TNotifyEvent FApplicationExists;
    ui::PriorInstanceServer* FServer = nullptr;
};
