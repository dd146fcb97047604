#pragma once

#include "app/face.h"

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
class SessionsMenu : public QObject {
    Q_OBJECT

public:
    // A submenu of `trayMenu` captioned `caption`, added at its end and named `name`;
    // `picked` gets the bytes of a clicked item's name.
    SessionsMenu(QMenu* trayMenu, const QString& caption, const QString& name,
                 std::function<void(const std::string&)> picked);

    QMenu* menu() const { return m_menu; }
    // `entries` stays alive and unchanged until the next call.
    void SetEntries(const std::vector<app::SessionEntry>& entries);
    // Brings the submenu up to the entries at once, and keeps it up to them from now on.
    void Complete();

private:
    bool FillUntil(const QDeadlineTimer& deadline);
    void Connect();

    QMenu* m_trayMenu;
    QMenu* m_menu;
    QTimer* m_idleFill;
    std::function<void(const std::string&)> m_picked;
    const std::vector<app::SessionEntry>* m_entries = nullptr;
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
