#include "ui/qt/sessions_menu.h"

#include "app/menus.h"
#include "ui/qt/text.h"

#include <QDeadlineTimer>
#include <QMenu>
#include <QTimer>
#include <optional>
#include <string_view>
#include <utility>

namespace ui {

namespace {

void ShowItem(QAction* item, std::string_view caption, const std::string& name,
              app::ItemKind kind) {
    item->setText(Text(std::string(caption)));
    item->setData(ByteArray(name));
    item->setSeparator(kind == app::ItemKind::Separator);
}

void ShowEntry(QAction* item, const app::SessionEntry& entry) {
    ShowItem(item, entry.displayName, entry.displayName, app::SessionItemKind(entry.displayName));
}

} // namespace

SessionsMenu::SessionsMenu(QMenu* trayMenu, const QString& caption, const QString& name,
                           const app::SessionGroups& groups,
                           std::function<void(const std::string&)> picked)
    : QObject(trayMenu)
    , m_trayMenu(trayMenu)
    , m_menu(new QMenu(caption, trayMenu))
    , m_idleFill(new QTimer(this))
    , m_groups(groups)
    , m_picked(std::move(picked)) {
    m_menu->setObjectName(name);
    trayMenu->addMenu(m_menu);
    Connect();
    connect(trayMenu, &QMenu::aboutToShow, this, [this] {
        if (m_wanted && !m_nested)
            Complete();
    });
    m_idleFill->setSingleShot(true);
    m_idleFill->setInterval(0);
    connect(m_idleFill, &QTimer::timeout, this, [this] {
        if (!FillUntil(QDeadlineTimer(10)))
            m_idleFill->start();
    });
}

void SessionsMenu::Connect() {
    // A group's items are triggered in its own submenu, which QMenu passes on to the
    // menus it stands in, this one among them.
    // The open runs once QMenu is done with the click: it may wait in a box, during which
    // a Refresh from the tray menu replaces this menu and the action clicked.
    connect(m_menu, &QMenu::triggered, this, [this](QAction* item) {
        QMetaObject::invokeMethod(
            this, [this, name = Bytes(item->data().toByteArray())] { m_picked(name); },
            Qt::QueuedConnection);
    });
    connect(m_menu, &QMenu::aboutToShow, this, &SessionsMenu::Complete);
}

void SessionsMenu::ReplaceMenu() {
    auto* replacement = new QMenu(m_menu->title(), m_trayMenu);
    replacement->setObjectName(m_menu->objectName());
    m_trayMenu->insertMenu(m_menu->menuAction(), replacement);
    m_trayMenu->removeAction(m_menu->menuAction());
    // Its group submenus go with it.
    m_menu->deleteLater();
    m_menu = replacement;
    Connect();
}

void SessionsMenu::SetEntries(const std::vector<app::SessionEntry>& entries) {
    m_entries = &entries;
    m_nested = m_groups.Nested();
    if (m_nested) {
        m_unopened.Clear();
        m_levelFilled = false;
        if (!m_menu->actions().isEmpty())
            ReplaceMenu();
        return;
    }
    const int count = int(entries.size());
    // Removing items one by one costs as much as adding them, so a submenu with items to
    // spare is replaced whole; the items it keeps take the new entries in place.
    if (m_menu->actions().size() > count)
        ReplaceMenu();
    m_kept = int(m_menu->actions().size());
    m_shown = 0;
    m_nextAdd = count - 1;
    m_firstAdded = nullptr;
    if (!m_wanted)
        return;
    if (m_trayMenu->isVisible())
        Complete();
    else
        m_idleFill->start();
}

void SessionsMenu::Complete() {
    m_wanted = true;
    if (m_nested) {
        if (m_entries && !std::exchange(m_levelFilled, true))
            FillLevel(m_menu, nullptr);
        return;
    }
    m_idleFill->stop();
    FillUntil(QDeadlineTimer(QDeadlineTimer::Forever));
}

void SessionsMenu::FillLevel(QMenu* menu, const app::SessionGroup* group) {
    app::SessionLevel level = m_groups.Level(*m_entries, group);
    QList<QAction*> items;
    items.reserve(qsizetype(level.groups.size() + level.items.size()));
    for (app::SessionGroup& each : level.groups) {
        // A child of the menu it stands in, so that its items' triggers reach m_menu.
        auto* submenu = new QMenu(Text(std::string(each.caption)), menu);
        connect(submenu, &QMenu::aboutToShow, this, [this, submenu] { OpenGroup(submenu); });
        items.append(submenu->menuAction());
        m_unopened.Add(submenu, std::move(each));
    }
    for (const app::SessionItem& each : level.items) {
        auto* item = new QAction(menu);
        ShowItem(item, each.caption, (*m_entries)[each.entry].displayName, each.kind);
        items.append(item);
    }
    menu->addActions(items);
}

void SessionsMenu::OpenGroup(QMenu* menu) {
    if (const std::optional<app::SessionGroup> group = m_unopened.Open(menu))
        FillLevel(menu, &*group);
}

// Returns whether the submenu is complete. The items are added from the end, each before
// the one added last: an insertion also looks for the item to insert before, and that one
// is then found first.
bool SessionsMenu::FillUntil(const QDeadlineTimer& deadline) {
    if (!m_entries)
        return true;
    int steps = 0;
    // Reading the clock costs more than a step of a small submenu.
    const auto due = [&] { return ++steps % 64 == 0 && deadline.hasExpired(); };
    if (m_shown < m_kept) {
        const QList<QAction*> items = m_menu->actions();
        while (m_shown < m_kept) {
            ShowEntry(items[m_shown], (*m_entries)[std::size_t(m_shown)]);
            ++m_shown;
            if (due())
                return false;
        }
    }
    while (m_nextAdd >= m_kept) {
        auto* item = new QAction(m_menu);
        ShowEntry(item, (*m_entries)[std::size_t(m_nextAdd)]);
        m_menu->insertAction(m_firstAdded, item);
        m_firstAdded = item;
        --m_nextAdd;
        if (due())
            return false;
    }
    return true;
}

} // namespace ui
