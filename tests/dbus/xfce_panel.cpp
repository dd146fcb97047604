#include "xfce_panel.h"

#include "support/test_home.h"
#include "support/x_windows.h"

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>
#include <QtTest>

#include <cstdlib>
#include <stdexcept>
#include <string>

using testing_support::Xdotool;

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// One panel along the top edge, the whole width, with the Status Tray plugin alone.
const char kPanelConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
)";

// Debian installs xfconfd under the architecture's library directory.
QString Xfconfd() {
    const QDir lib(QStringLiteral("/usr/lib"));
    for (const QString& arch : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = lib.filePath(arch + QStringLiteral("/xfce4/xfconf/xfconfd"));
        if (QFileInfo(path).isExecutable())
            return path;
    }
    throw std::runtime_error("xfconfd is not installed");
}

bool WaitFor(const std::function<bool()>& ready, QProcess& process) {
    if (!process.waitForStarted())
        return false;
    QDeadlineTimer deadline(20000);
    while (!ready()) {
        if (deadline.hasExpired() || process.state() != QProcess::Running)
            return false;
        QTest::qWait(20);
    }
    return true;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

Geometry GeometryOf(const QString& window) {
    Geometry geometry;
    for (const QString& line :
         Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})) {
        const int value = line.section(u'=', 1).toInt();
        if (line.startsWith(QLatin1String("X=")))
            geometry.x = value;
        else if (line.startsWith(QLatin1String("Y=")))
            geometry.y = value;
        else if (line.startsWith(QLatin1String("WIDTH=")))
            geometry.width = value;
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            geometry.height = value;
    }
    return geometry;
}

QStringList VisibleWindows(const QStringList& criteria) {
    return Xdotool(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} +
                   criteria);
}

} // namespace

XfcePanel::XfcePanel(const QString& dir, const QDBusConnection& bus)
    : m_bus(bus) {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !config.startsWith(QDir::tempPath()))
        throw std::runtime_error("XfcePanel wants the test's own XDG_CONFIG_HOME");
    testing_support::WriteFile(
        (config + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml"))
            .toStdString(),
        kPanelConfig);
    // Nothing from the machine's own Xfce configuration.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir + QStringLiteral("/xdg"));
    for (QProcess* process : {&m_xfconfd, &m_panel}) {
        process->setProcessEnvironment(environment);
        process->setStandardOutputFile(dir + QStringLiteral("/panel.log"), QIODevice::Append);
        process->setStandardErrorFile(dir + QStringLiteral("/panel.log"), QIODevice::Append);
    }

    // The bus of the test starts no services, so xfconfd is started as the session would.
    m_xfconfd.start(Xfconfd(), {});
    if (!WaitFor(
            [&] {
                return m_bus.interface()->isServiceRegistered(QStringLiteral("org.xfce.Xfconf"));
            },
            m_xfconfd))
        Fail(dir, "xfconfd did not take its name");
    // No window manager runs here, which the panel would otherwise wait for.
    m_panel.start(QStringLiteral("xfce4-panel"), {QStringLiteral("--disable-wm-check")});
    if (!WaitFor(
            [&] {
                QDBusInterface watcher(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                                       m_bus);
                return watcher.isValid() &&
                       watcher.property("IsStatusNotifierHostRegistered").toBool();
            },
            m_panel))
        Fail(dir, "xfce4-panel's tray did not register as a StatusNotifierItem host");
}

XfcePanel::~XfcePanel() {
    End();
}

void XfcePanel::End() {
    for (QProcess* process : {&m_panel, &m_xfconfd}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(10000)) {
            process->kill();
            process->waitForFinished();
        }
    }
}

void XfcePanel::Fail(const QString& dir, const char* what) {
    End();
    throw std::runtime_error(
        std::string(what) + "; its log:\n" +
        testing_support::ReadFile((dir + QStringLiteral("/panel.log")).toStdString()));
}

QString XfcePanel::ItemOf(qint64 pid) const {
    QDBusInterface watcher(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher, m_bus);
    // Each entry names the item's bus name, and its object path after it where given.
    for (const QString& item : watcher.property("RegisteredStatusNotifierItems").toStringList()) {
        const QString service = item.section(u'/', 0, 0);
        if (m_bus.interface()->servicePid(service).value() == pid)
            return item;
    }
    return {};
}

XfcePanel::Place XfcePanel::PlaceOf(qint64 pid) const {
    if (!ItemOf(pid).isEmpty())
        return Place::StatusNotifierItem;
    const QStringList panels =
        VisibleWindows({QStringLiteral("--name"), QStringLiteral("^xfce4-panel$")});
    if (panels.isEmpty())
        return Place::Nowhere;
    const Geometry panel = GeometryOf(panels.front());
    for (const QString& window : VisibleWindows({QStringLiteral("--pid"), QString::number(pid)})) {
        const Geometry icon = GeometryOf(window);
        if (icon.y >= panel.y && icon.y + icon.height <= panel.y + panel.height &&
            icon.width <= panel.height)
            return Place::XEmbed;
    }
    return Place::Nowhere;
}

bool XfcePanel::ClickItemOf(qint64 pid) const {
    if (ItemOf(pid).isEmpty())
        return false;
    // The Status Tray plugin runs in a process of its own, in a window of its own, where
    // the item is the only button.
    const QStringList plugins =
        VisibleWindows({QStringLiteral("--name"), QStringLiteral("^wrapper-2.0$")});
    if (plugins.isEmpty())
        return false;
    const Geometry plugin = GeometryOf(plugins.front());
    if (plugin.width < 8)
        return false;
    Xdotool({QStringLiteral("mousemove"), QString::number(plugin.x + plugin.width / 2),
             QString::number(plugin.y + plugin.height / 2), QStringLiteral("click"),
             QStringLiteral("1")});
    return true;
}
