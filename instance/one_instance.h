#pragma once

#include "platform/mutex.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The component's own error; it carries only its message.
class EOneInstance : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A part placed on a window, kept and destroyed by the window's TComponentOwner.
class TComponent {
public:
    virtual ~TComponent() = default;
};

// The components placed on one window, under the window's name. It owns them and
// destroys them, the last placed first, when it goes itself.
class TComponentOwner {
public:
    explicit TComponentOwner(std::string name)
        : FName(std::move(name)) {}
    ~TComponentOwner();
    TComponentOwner(const TComponentOwner&) = delete;
    TComponentOwner& operator=(const TComponentOwner&) = delete;

    const std::string& Name() const { return FName; }

    template <class T> T* FindComponent() const {
        for (const auto& component : FComponents)
            if (auto* found = dynamic_cast<T*>(component.get()))
                return found;
        return nullptr;
    }
    // Takes `component` over.
    void InsertComponent(TComponent* component) { FComponents.emplace_back(component); }

private:
    std::string FName;
    std::vector<std::unique_ptr<TComponent>> FComponents;
};

// What the guard needs from the application it guards.
class TInstanceApplication {
public:
    virtual ~TInstanceApplication() = default;
    // The application's title; a later copy with none brings nothing forward.
    virtual std::string Title() const = 0;
    // The full path of the running executable.
    virtual std::string ExeName() const = 0;
    // Asks the application to end once its event loop runs, without closing its
    // windows first (their close handlers would save this copy's settings).
    virtual void Terminate() = 0;
    // The application's default error handler.
    virtual void ShowException(const std::exception& error) = 0;
    // A modal warning box with one OK button.
    virtual void ShowWarning(const std::string& title, const std::string& text) = 0;
};

// How copies of the program reach each other at a meeting place private to the user.
class TActivationService {
public:
    virtual ~TActivationService() = default;
    // The first copy starts answering later copies at `meetingPlace`. Raises when it
    // cannot.
    virtual void Listen(const std::string& meetingPlace) = 0;
    // The first copy stops answering and removes its meeting place.
    virtual void StopListening() = 0;
    // A later copy asks the copy answering at `meetingPlace` to come forward. Raises
    // when that copy cannot be reached.
    virtual void AskPriorInstance(const std::string& meetingPlace) = 0;
};

// Lets one copy of the program run: the first copy claims a mutex named after its
// executable's file name, and a later copy, finding it claimed, gives way and brings
// the first copy forward as it ends. Place it on the main window, set its properties,
// and call Loaded() once the window's other components exist.
class TOneInstance : public TComponent {
public:
    using TNotifyEvent = std::function<void(TComponent* sender)>;

    // Raises a general error, before anything is placed on `owner`, when the owner
    // already has a TOneInstance. Otherwise `owner` keeps the new component.
    TOneInstance(TComponentOwner& owner, TInstanceApplication& application,
                 TActivationService& activation);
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
    void ShowError(const std::string& text);
    void ReportException(const std::string& text, const std::exception& error);
    std::string MutexName() const;
    std::string MeetingPlace() const;

    TInstanceApplication& FApplication;
    TActivationService& FActivation;
    std::optional<platform::NamedMutex> FMutex;
    std::string FTitle;
    bool FOwnsMutex = false;

    bool FTerminate = true;
    bool FInformUser = false;
    bool FRaisePriorInstance = false;
    TNotifyEvent FApplicationExists;
};
