#pragma once

#include "support/test_home.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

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
