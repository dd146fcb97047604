#include "instance/one_instance.h"

namespace {

TComponentOwner& CheckedOwner(TComponentOwner& owner) {
    if (owner.FindComponent<TOneInstance>())
        throw std::runtime_error("OneInstance component duplicated in " + owner.Name());
    return owner;
}

} // namespace

TComponentOwner::~TComponentOwner() {
    while (!FComponents.empty())
        FComponents.pop_back();
}

TOneInstance::TOneInstance(TComponentOwner& owner, TInstanceApplication& application,
                           TActivationService& activation)
    : FApplication(application)
    , FActivation(activation) {
    CheckedOwner(owner).InsertComponent(this);
}

TOneInstance::~TOneInstance() {
    if (FOwnsMutex)
        CloseInstanceMutex();
    else
        ActivatePriorInstance();
}

void TOneInstance::Loaded() {
    FTitle = FApplication.Title();
    if (InstanceMutexExists()) {
        FOwnsMutex = false;
        if (FApplicationExists)
            FApplicationExists(this);
        if (FTerminate) {
            if (FInformUser)
                ShowError("Another instance of this application appears to be running. You "
                          "must \r\nclose any previous instances before continuing. ");
            FApplication.Terminate();
        } else if (FInformUser) {
            FApplication.ShowWarning("Warning",
                                     "Another instance of this application appears to be running!");
        }
    } else {
        CreateInstanceMutex();
        FOwnsMutex = true;
    }
}

// Copies started from differently named files must not see each other, so the
// name is the file name alone, letter case kept.
std::string TOneInstance::MutexName() const {
    const std::string path = FApplication.ExeName();
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Windows names its pipes without a directory.
std::string TOneInstance::MeetingPlace() const {
    const std::string dir = platform::InstanceDirectory();
    return dir.empty() ? MutexName() : dir + "/" + MutexName() + ".sock";
}

// Looking for the mutex and creating it as two steps would let two copies started
// together both find nothing and both run on. So this one claim both tests and
// takes the mutex: when it was free, this copy holds it from here on, and
// CreateInstanceMutex only has to make the copy reachable by later ones.
bool TOneInstance::InstanceMutexExists() {
    try {
        platform::NamedMutex claim = platform::NamedMutex::Claim(MutexName());
        if (claim.alreadyExisted())
            return true;
        FMutex = std::move(claim);
        return false;
    } catch (const std::exception& error) {
        ReportException("Unable to verify that Mutex already exists!", error);
        return true;
    }
}

void TOneInstance::CreateInstanceMutex() {
    try {
        // A copy that cannot listen still runs; later copies then simply cannot
        // bring it forward, as when the window is not found.
        FActivation.Listen(MeetingPlace());
    } catch (const std::exception& error) {
        ReportException("Unable to create Mutex!", error);
    }
}

void TOneInstance::CloseInstanceMutex() {
    // The meeting place goes first: it is removed by name, which after the release
    // could already belong to a new first copy.
    try {
        FActivation.StopListening();
        if (FMutex)
            FMutex->Release();
    } catch (const std::exception& error) {
        ReportException("Unable to close Mutex!", error);
    }
}

// The Win32 program clears its own title here so that its search by title cannot
// find itself; a later copy here never answers at the meeting place, so there is
// nothing to hide.
void TOneInstance::ActivatePriorInstance() {
    if (!FRaisePriorInstance || FTitle.empty())
        return;
    try {
        FActivation.AskPriorInstance(MeetingPlace());
    } catch (const std::exception&) {
        // No meeting place means no prior copy to find: nothing to bring forward.
    }
}

void TOneInstance::ShowError(const std::string& text) {
    FApplication.ShowException(EOneInstance(text));
}

void TOneInstance::ReportException(const std::string& text, const std::exception& error) {
    ShowError(text + " An Exception was raised with the message : " + error.what());
}
