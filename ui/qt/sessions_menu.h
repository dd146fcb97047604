#pragma once

#include "app/face.h"
#include "app/session_groups.h"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QDeadlineTimer;
class QMenu;
class QTimer;

namespace ui {

// A submenu filled from the session list (app::FilledFromSessions()), the tray menu's
// "&Sessions": one item per list entry (app::SessionItemKind()), each item's caption the
// entry's name and its data the name's bytes. An item in a QMenu costs about 1.3 KiB
// (the action and the menu's two connections to it), 13 MiB for 10,000 sessions, so the
// items are made only once the submenu is first opened, and then all at once. From then
// on the submenu follows the list: every insertion into a QMenu looks through all of its
// items, so filling grows with the square of its size (seconds for 100,000 sessions)
// while the list takes a fraction of that. SetEntries() therefore returns at once and
// the items catch up in idle time, a few milliseconds per pass of the event loop; the
// tray menu completes them before it opens.
//
// With the sessions nested in groups (app::SessionGroups), the submenu and each group's
// submenu get their items when first opened, each menu at once: a group is as small as
// the user made it, and only the groups opened cost anything. A new list of entries
// drops every group's items, to be made anew when opened again.
class SessionsMenu : public QObject {
    Q_OBJECT

public:
    // A submenu of `trayMenu` captioned `caption`, added at its end and named `name`,
    // nesting its entries by `groups`, which outlives it; `picked` gets the bytes of a
    // clicked item's whole name.
    SessionsMenu(QMenu* trayMenu, const QString& caption, const QString& name,
                 const app::SessionGroups& groups, std::function<void(const std::string&)> picked);

    QMenu* menu() const { return m_menu; }
    // `entries` stays alive and unchanged until the next call.
    void SetEntries(const std::vector<app::SessionEntry>& entries);
    // Brings the submenu up to the entries at once, and keeps it up to them from now on.
    void Complete();

private:
    bool FillUntil(const QDeadlineTimer& deadline);
    void Connect();
    // Puts an empty submenu in place of m_menu.
    void ReplaceMenu();
    // Gives `menu` the items of `group`, or of the submenu itself.
    void FillLevel(QMenu* menu, const app::SessionGroup* group);
    void OpenGroup(QMenu* menu);

    QMenu* m_trayMenu;
    QMenu* m_menu;
    QTimer* m_idleFill;
    const app::SessionGroups& m_groups;
    std::function<void(const std::string&)> m_picked;
    const std::vector<app::SessionEntry>* m_entries = nullptr;
    // Whether the entries are nested in groups, m_menu has its items then, and the group
    // submenus not yet opened with the entries each is to show.
    bool m_nested = false;
    bool m_levelFilled = false;
    app::UnopenedGroups m_unopened;
    // Whether the submenu was ever opened (or completed), and so keeps up with the list.
    bool m_wanted = false;
    // The submenu's progress towards the entries: its first m_kept items were there before
    // and the first m_shown of them already show their entries; the entries from
    // m_nextAdd + 1 on have been added, m_firstAdded being the topmost.
    int m_kept = 0;
    int m_shown = 0;
    int m_nextAdd = -1;
    QAction* m_firstAdded = nullptr;
};

} // namespace ui
