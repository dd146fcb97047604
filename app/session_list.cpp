// The saved-session list and the tray menu's "&Sessions" submenu.

#include "app/main_window.h"

#include "putty_names/key_names.h"
#include "sessions/session_store.h"

#include <QCollator>
#include <QCursor>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

constexpr int kNameRole = Qt::UserRole;

// A display name ends at its first NUL byte, which a key name such as "ab%zz" yields.
QByteArray DisplayName(const std::string& keyName) {
    const std::string decoded = UrlDecode(keyName);
    return QByteArray(decoded.c_str(), qsizetype(std::strlen(decoded.c_str())));
}

// Key names in the list's order: the user's locale, upper and lower case together.
void SortKeyNames(std::vector<std::string>& keyNames) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::size_t> order(keyNames.size());
    std::iota(order.begin(), order.end(), 0);
    // The C locale collates by code point alone, so case is folded here.
    if (collator.locale().language() == QLocale::C) {
        std::vector<QString> folded;
        folded.reserve(keyNames.size());
        for (const std::string& name : keyNames)
            folded.push_back(QString::fromUtf8(name).toCaseFolded());
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return folded[a] < folded[b]; });
    } else {
        std::vector<QCollatorSortKey> sortKeys;
        sortKeys.reserve(keyNames.size());
        for (const std::string& name : keyNames)
            sortKeys.push_back(collator.sortKey(QString::fromUtf8(name)));
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return sortKeys[a].compare(sortKeys[b]) < 0;
        });
    }
    std::vector<std::string> sorted;
    sorted.reserve(keyNames.size());
    for (std::size_t index : order)
        sorted.push_back(std::move(keyNames[index]));
    keyNames = std::move(sorted);
}

// Gives a submenu item the caption and the name's bytes of a list entry.
void ShowEntry(QAction* item, const QListWidgetItem* entry) {
    item->setText(entry->text());
    item->setData(entry->data(kNameRole));
    // The menu draws a caption of a single "-" as a separator line.
    item->setSeparator(entry->text() == QLatin1String("-"));
}

std::string EntryName(const QListWidgetItem* item) {
    return item->data(kNameRole).toByteArray().toStdString();
}

} // namespace

void Tfrm_Main::RefreshSessions() {
    // A key that cannot be opened leaves the list as it was; its entries are already
    // decoded, so they are not decoded again.
    if (auto keyNames = ReadSessionKeyNames()) {
        SortKeyNames(*keyNames);
        lbx_Sessions->setUpdatesEnabled(false);
        lbx_Sessions->clear();
        for (const std::string& keyName : *keyNames) {
            const QByteArray name = DisplayName(keyName);
            auto* item = new QListWidgetItem(QString::fromUtf8(name));
            item->setData(kNameRole, name);
            lbx_Sessions->addItem(item);
        }
        lbx_Sessions->setUpdatesEnabled(true);
    }

    // Every insertion into a menu looks through all of its items, so filling the submenu
    // grows with the square of its size (seconds for 100,000 sessions) while the list takes
    // a fraction of that. The refresh returns once the list is filled and the submenu
    // catches up in idle time; nobody sees it before the tray menu opens, which finishes it.
    // Removing items one by one costs as much as adding them, so a submenu with items to
    // spare is replaced whole; the items it keeps take the new entries in place.
    const int count = lbx_Sessions->count();
    if (pm_Sessions->actions().size() > count) {
        auto* sessions = new QMenu(pm_Sessions->title(), PopupMenu);
        sessions->setObjectName(pm_Sessions->objectName());
        PopupMenu->insertMenu(pm_Sessions->menuAction(), sessions);
        PopupMenu->removeAction(pm_Sessions->menuAction());
        pm_Sessions->deleteLater();
        pm_Sessions = sessions;
    }
    connect(pm_Sessions, &QMenu::triggered, this, &Tfrm_Main::SessionMenuItemClick,
            Qt::UniqueConnection);
    m_menuKept = int(pm_Sessions->actions().size());
    m_menuShown = 0;
    m_menuNextAdd = count - 1;
    m_menuFirstAdded = nullptr;
    if (PopupMenu->isVisible())
        FillSessionsMenu();
    else
        m_sessionsMenuFill->start();
}

void Tfrm_Main::FillSessionsMenu() {
    m_sessionsMenuFill->stop();
    FillSessionsMenuUntil(QDeadlineTimer(QDeadlineTimer::Forever));
}

// Returns whether the submenu is complete. The items are added from the end, each before
// the one added last: an insertion also looks for the item to insert before, and that one
// is then found first.
bool Tfrm_Main::FillSessionsMenuUntil(const QDeadlineTimer& deadline) {
    int steps = 0;
    // Reading the clock costs more than a step of a small submenu.
    const auto due = [&] { return ++steps % 64 == 0 && deadline.hasExpired(); };
    if (m_menuShown < m_menuKept) {
        const QList<QAction*> items = pm_Sessions->actions();
        while (m_menuShown < m_menuKept) {
            ShowEntry(items[m_menuShown], lbx_Sessions->item(m_menuShown));
            ++m_menuShown;
            if (due())
                return false;
        }
    }
    while (m_menuNextAdd >= m_menuKept) {
        auto* item = new QAction(pm_Sessions);
        ShowEntry(item, lbx_Sessions->item(m_menuNextAdd));
        pm_Sessions->insertAction(m_menuFirstAdded, item);
        m_menuFirstAdded = item;
        --m_menuNextAdd;
        if (due())
            return false;
    }
    return true;
}

void Tfrm_Main::pm_RefreshClick() {
    RefreshSessions();
}

void Tfrm_Main::lbx_SessionsClick() {
    const auto selected = lbx_Sessions->selectedItems();
    if (!selected.isEmpty())
        SelectedSession = EntryName(selected.constFirst());
}

void Tfrm_Main::lbx_SessionsKeyDown(int key) {
    if (key == Qt::Key_F5)
        RefreshSessions();
}

void Tfrm_Main::lbx_SessionsMouseDown(Qt::MouseButton button, const QPoint& point) {
    if (button != Qt::RightButton)
        return;
    QListWidgetItem* entry = lbx_Sessions->itemAt(point);
    if (!entry) {
        lbx_Sessions->clearSelection();
        return;
    }
    lbx_Sessions->setCurrentItem(entry);
    SelectedSession = EntryName(entry);
    pm_SelectSession->popup(QCursor::pos() + QPoint(5, 5));
}
