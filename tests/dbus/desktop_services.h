#pragma once

#include "support/test_home.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <unistd.h>

// The command that runs `program` with `arguments` as an ordinary user's process is run:
// as root, without CAP_SYS_PTRACE, which lets root look into any process and so would
// let a caller through the desktop portal's check that a user's process meets.
inline QStringList AsOrdinaryUser(const QString& program, const QStringList& arguments = {}) {
    if (geteuid() != 0)
        return QStringList{program} + arguments;
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--bounding-set=-sys_ptrace"),
                       program} +
           arguments;
}

// desktop_services.py on the test's bus: the StatusNotifierWatcher and the desktop portal
// stand-ins, run by Debian's own python3 (the one python3-gi is installed for). Ready
// once the constructor returns; ended with the object.
class DesktopServices {
public:
    DesktopServices(const QString& record, const QStringList& flags)
        : m_record(record) {
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        QStringList{QStringLiteral(QUORVEL_DESKTOP_SERVICES), record} + flags);
        if (!m_process.waitForStarted())
            qFatal("cannot start desktop_services.py");
        QDeadlineTimer deadline(15000);
        while (!Lines().contains(QStringLiteral("ready")) && !deadline.hasExpired() &&
               m_process.state() == QProcess::Running)
            QTest::qWait(20);
        if (!Lines().contains(QStringLiteral("ready")))
            qFatal("desktop_services.py did not get ready");
    }
    ~DesktopServices() {
        m_process.kill();
        m_process.waitForFinished();
    }

    // What the stand-ins recorded so far, a line per call.
    QStringList Lines() const {
        return QString::fromStdString(testing_support::ReadFile(m_record.toStdString()))
            .split(u'\n', Qt::SkipEmptyParts);
    }
    // The recorded lines that start with `kind` and a space, without it.
    QStringList Calls(const QString& kind) const {
        QStringList calls;
        for (const QString& line : Lines())
            if (line.startsWith(kind + u' ') || line.startsWith(kind + u'\t'))
                calls.append(line.mid(kind.size() + 1));
        return calls;
    }

private:
    QString m_record;
    QProcess m_process;
};

// Debian's own xdg-desktop-portal frontend on the test's bus, with the backend of
// desktop_services.py --portal as the desktop's (found through XDG_DESKTOP_PORTAL_DIR), so
// that every check the frontend makes of its callers is the real one. Ready once the
// constructor returns (it owns org.freedesktop.portal.Desktop); ended with the object.
class PortalFrontend {
public:
    PortalFrontend(const QString& dir, const QDBusConnection& bus) {
        const QString portals = dir + QStringLiteral("/portals");
        testing_support::WriteFile((portals + QStringLiteral("/quorveltest.portal")).toStdString(),
                                   "[portal]\n"
                                   "DBusName=org.freedesktop.impl.portal.desktop.quorveltest\n"
                                   "Interfaces=org.freedesktop.impl.portal.GlobalShortcuts;\n"
                                   "UseIn=quorveltest\n");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DESKTOP_PORTAL_DIR"), portals);
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("quorveltest"));
        m_process.setProcessEnvironment(environment);
        m_process.setStandardOutputFile(dir + QStringLiteral("/portal.log"));
        m_process.setStandardErrorFile(dir + QStringLiteral("/portal.log"));
        const QStringList command =
            AsOrdinaryUser(QStringLiteral("/usr/libexec/xdg-desktop-portal"));
        m_process.start(command.front(), command.mid(1));
        if (!m_process.waitForStarted())
            qFatal("cannot start xdg-desktop-portal");
        QDeadlineTimer deadline(15000);
        const QString name = QStringLiteral("org.freedesktop.portal.Desktop");
        while (!bus.interface()->isServiceRegistered(name) && !deadline.hasExpired() &&
               m_process.state() == QProcess::Running)
            QTest::qWait(20);
        if (!bus.interface()->isServiceRegistered(name))
            qFatal("xdg-desktop-portal did not take its name");
    }
    ~PortalFrontend() {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};
