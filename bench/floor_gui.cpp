// The floor for the start-up figures: the least a Qt Widgets program with the same parts
// does to come up. A tool window with an editable combo box over a list of the saved
// sessions' file names, and a tray icon whose menu holds the same names. It ends itself
// once the window and the tray icon are on screen, as Quorvel does under the benchmark;
// with "--hidden" it shows only the tray icon and runs until it is killed.

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> SessionFileNames() {
    std::vector<std::string> names;
    const char* puttyDir = std::getenv("PUTTYDIR");
    if (!puttyDir)
        return names;
    DIR* dir = opendir((std::string(puttyDir) + "/sessions").c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir))
        if (entry->d_type == DT_REG)
            names.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

QIcon DrawnIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkBlue);
    QPainter(&pixmap).fillRect(3, 3, 10, 10, Qt::white);
    return QIcon(pixmap);
}

bool Exposed(const QWidget* widget) {
    return widget->windowHandle() && widget->windowHandle()->isExposed();
}

// Qt's XEmbed tray icon is a top-level widget of its own that is exposed once a tray
// has embedded it; without one there is nothing to wait for.
bool TrayIconShown() {
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("QSystemTrayIconSys"))
            return Exposed(widget);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const bool hidden = argc > 1 && std::string(argv[1]) == "--hidden";

    QWidget window(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window.setWindowTitle(QStringLiteral("Floor"));
    window.setGeometry(192, 107, 162, 270);
    auto* panel = new QFrame(&window);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto* combo = new QComboBox(panel);
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("Input HostName or IP"));
    auto* list = new QListWidget(panel);
    list->setUniformItemSizes(true);
    auto* column = new QVBoxLayout(panel);
    column->addWidget(combo);
    column->addWidget(list);

    QMenu menu;
    menu.addAction(QStringLiteral("&Open"));
    QMenu* sessions = menu.addMenu(QStringLiteral("&Sessions"));
    menu.addAction(QStringLiteral("&Close"), &app, &QCoreApplication::quit);
    for (const std::string& name : SessionFileNames()) {
        const QByteArray bytes(name.data(), qsizetype(name.size()));
        auto* item = new QListWidgetItem(QString::fromUtf8(bytes));
        item->setData(Qt::UserRole, bytes);
        list->addItem(item);
        sessions->addAction(QString::fromUtf8(bytes))->setData(bytes);
    }

    QSystemTrayIcon tray(DrawnIcon());
    tray.setToolTip(QStringLiteral("Floor"));
    tray.setContextMenu(&menu);
    tray.show();

    if (!hidden) {
        window.show();
        auto* poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [&window] {
            if (Exposed(&window) && TrayIconShown())
                QCoreApplication::quit();
        });
        poll->start(1);
    }
    return app.exec();
}
