// The floor for the whole-process figures: the least a Qt Widgets program with the same
// parts does. A tool window with an editable combo box over a list of the saved sessions'
// file names, and a tray icon whose menu holds the same names in a submenu.
//   floor_gui           shows the window and the tray icon and ends once both are on screen,
//                       printing that moment on CLOCK_MONOTONIC (std::chrono::steady_clock)
//   floor_gui --hidden  shows only the tray icon; Super+Q shows the window; runs until killed
//   floor_gui --groups  the same, the submenu holding a submenu per group of the names
//                       "<group>/<name>", captioned as decoded, each with its names
//   floor_gui --window  shows only the window, with no tray icon or menu; runs until killed

#include "bench/quit_when_shown.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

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

// Super+Q grabbed on the root window of Qt's own connection, showing `window`.
class HotKey : public QAbstractNativeEventFilter {
public:
    explicit HotKey(QWidget& window)
        : m_window(window) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return;
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const auto count = std::uint8_t(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
        if (!map)
            return;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(map);
        const int length = xcb_get_keyboard_mapping_keysyms_length(map);
        for (int i = 0; i < length && m_keycode == 0; ++i)
            if (keysyms[i] == 'q')
                m_keycode = xcb_keycode_t(setup->min_keycode + i / map->keysyms_per_keycode);
        std::free(map);
        xcb_grab_key(connection, 0, xcb_setup_roots_iterator(setup).data->root, XCB_MOD_MASK_4,
                     m_keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_flush(connection);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if (type != "xcb_generic_event_t" || (event->response_type & 0x7f) != XCB_KEY_PRESS ||
            reinterpret_cast<xcb_key_press_event_t*>(event)->detail != m_keycode)
            return false;
        m_window.show();
        m_window.raise();
        m_window.activateWindow();
        return true;
    }

private:
    QWidget& m_window;
    xcb_keycode_t m_keycode = 0;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool grouped = mode == "--groups";
    const bool hidden = mode == "--hidden" || grouped;
    const bool windowOnly = mode == "--window";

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
    std::map<QByteArray, QMenu*> groups;
    for (const std::string& name : SessionFileNames()) {
        const QByteArray bytes(name.data(), qsizetype(name.size()));
        auto* item = new QListWidgetItem(QString::fromUtf8(bytes));
        item->setData(Qt::UserRole, bytes);
        list->addItem(item);
        if (grouped) {
            const QByteArray decoded = QByteArray::fromPercentEncoding(bytes);
            const qsizetype cut = decoded.indexOf('/');
            QMenu*& group = groups[decoded.left(cut)];
            if (!group)
                group = sessions->addMenu(QString::fromUtf8(decoded.left(cut)));
            group->addAction(QString::fromUtf8(decoded.mid(cut + 1)))->setData(bytes);
        } else if (!windowOnly) {
            sessions->addAction(QString::fromUtf8(bytes))->setData(bytes);
        }
    }

    QSystemTrayIcon tray(DrawnIcon());
    std::unique_ptr<HotKey> hotKey;
    if (!windowOnly) {
        tray.setToolTip(QStringLiteral("Floor"));
        tray.setContextMenu(&menu);
        tray.show();
    }
    if (hidden) {
        hotKey = std::make_unique<HotKey>(window);
        app.installNativeEventFilter(hotKey.get());
    } else {
        window.show();
    }
    if (mode.empty())
        bench::QuitWhenShown(window);
    return app.exec();
}
