#include "instance/one_instance.h"

#include "ui/qt/error_handler.h"
#include "ui/qt/prior_instance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

namespace {

QObject* CheckedOwner(QObject* owner) {
    if (owner) {
        for (QObject* component : owner->children())
            if (qobject_cast<TOneInstance*>(component))
                throw std::runtime_error("OneInstance component duplicated in " +
                                         owner->objectName().toStdString());
    }
    return owner;
}

// Copies started from differently named files must not see each other, so the
// name is the file name alone, letter case kept.
std::string MutexName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

QString SocketPath() {
    return QString::fromStdString(platform::InstanceDirectory() + "/" + MutexName() + ".sock");
}

} // namespace

TOneInstance::TOneInstance(QObject* owner)
    : QObject(CheckedOwner(owner)) {}

TOneInstance::~TOneInstance() {
    if (FOwnsMutex)
        CloseInstanceMutex();
    else
        ActivatePriorInstance();
}

void TOneInstance::Loaded() {
    FTitle = QCoreApplication::applicationName();
    if (InstanceMutexExists()) {
        FOwnsMutex = false;
        if (FApplicationExists)
            FApplicationExists(this);
        if (FTerminate) {
            if (FInformUser)
                ShowError(QStringLiteral("Another instance of this application appears to be "
                                         "running. You must \r\nclose any previous instances "
                                         "before continuing. "));
            // exit rather than quit: quit would first close every window, running the
            // main window's close handler, which must not save this copy's settings.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                Qt::QueuedConnection);
        } else if (FInformUser) {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"),
                            QStringLiteral("Another instance of this application appears to "
                                           "be running!"),
                            QMessageBox::Ok);
            box.exec();
        }
    } else {
        CreateInstanceMutex();
        FOwnsMutex = true;
    }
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
        ReportException(QStringLiteral("Unable to verify that Mutex already exists!"), error);
        return true;
    }
}

void TOneInstance::CreateInstanceMutex() {
    try {
        FServer = new ui::PriorInstanceServer(qobject_cast<QWidget*>(parent()), this);
        // A copy that cannot listen still runs; later copies then simply cannot
        // bring it forward, as when the window is not found.
        FServer->Listen(SocketPath());
    } catch (const std::exception& error) {
        ReportException(QStringLiteral("Unable to create Mutex!"), error);
    }
}

void TOneInstance::CloseInstanceMutex() {
    // The server goes first: it removes its socket file by name, which after the
    // release could already belong to a new first copy.
    delete FServer;
    FServer = nullptr;
    try {
        if (FMutex)
            FMutex->Release();
    } catch (const std::exception& error) {
        ReportException(QStringLiteral("Unable to close Mutex!"), error);
    }
}

// The Win32 program clears its own title here so that its search by title cannot
// find itself; a later copy here never answers at the socket, so there is nothing
// to hide.
void TOneInstance::ActivatePriorInstance() {
    if (!FRaisePriorInstance || FTitle.isEmpty())
        return;
    try {
        ui::ActivatePriorInstance(SocketPath());
    } catch (const std::exception&) {
        // No meeting place means no prior copy to find: nothing to bring forward.
    }
}

void TOneInstance::ShowError(const QString& text) {
    try {
        throw EOneInstance(text.toStdString());
    } catch (const EOneInstance& error) {
        ui::ShowDefaultError(error);
    }
}

void TOneInstance::ReportException(const QString& text, const std::exception& error) {
    ShowError(text + QStringLiteral(" An Exception was raised ") +
              QStringLiteral("with the message : ") + QString::fromStdString(error.what()));
}
