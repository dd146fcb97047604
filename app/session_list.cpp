// The session list: RefreshSessions, pm_RefreshClick, lbx_SessionsClick, lbx_SessionsTyped
// (the filter typed into it), lbx_SessionsMouseDown and lbx_SessionsDblClick.

#include "app/main_window.h"

#include "app/best_match.h"

namespace app {

void MainWindow::RefreshSessions() {
    // The hosts being read would be of no use now.
    m_hostReader.reset();
    ++m_entriesGeneration;
    // Sessions that cannot be read leave the list as it was.
    if (auto entries = LoadSessionEntries())
        m_sessions = std::move(*entries);
    m_filter.SetEntries(m_sessions);
    m_frecenciesStale = true;
    m_face.ShowSessions(m_sessions);
    if (!Filter().empty())
        ApplyFilter(Filter(), true);
}

void MainWindow::pm_RefreshClick() {
    RefreshSessions();
}

const SessionEntry* MainWindow::EntryAt(std::size_t row) const {
    if (Filter().empty())
        return row < m_sessions.size() ? &m_sessions[row] : nullptr;
    const std::vector<std::size_t>& hits = m_filter.Hits();
    return row < hits.size() ? &m_sessions[hits[row]] : nullptr;
}

std::optional<std::size_t> MainWindow::ShownRowOf(const std::string& name) const {
    const std::size_t rows = Filter().empty() ? m_sessions.size() : m_filter.Hits().size();
    for (std::size_t row = 0; row < rows && !name.empty(); ++row)
        if (EntryAt(row)->displayName == name)
            return row;
    return std::nullopt;
}

void MainWindow::ApplyFilter(const std::string& query, bool keepSelection) {
    m_filter.SetQuery(query);
    if (query.empty()) {
        // Back to every entry, with the one last selected still selected.
        m_face.ShowFilter(query, {}, ShownRowOf(SelectedSession));
        return;
    }
    const std::vector<std::size_t>& hits = m_filter.Hits();
    std::optional<std::size_t> selected;
    if (keepSelection)
        selected = ShownRowOf(SelectedSession);
    if (!selected) {
        if (m_frecenciesStale) {
            m_filter.SetFrecencies(EntryFrecencies(m_sessions, Usage(), UsageNow()));
            m_frecenciesStale = false;
        }
        selected = m_filter.BestHit();
    }
    // Nothing shown, nothing selected: no key may act on a session the list hides.
    SelectedSession = selected ? m_sessions[hits[*selected]].displayName : std::string();
    m_face.ShowFilter(query, hits, selected);
    // After the list has its rows: the keystroke's own work comes first.
    ReadHostsWhenNeeded();
}

void MainWindow::ReadHostsWhenNeeded() {
    if (m_filter.HostsKnown() || m_hostReader)
        return;
    m_hostReader = std::make_unique<HostReader>(
        m_sessions, [this, generation = m_entriesGeneration](std::vector<std::string> hosts) {
            m_face.RunOnUiThread(
                [this, generation, hosts = std::move(hosts)] { HostsRead(generation, hosts); });
        });
}

void MainWindow::HostsRead(unsigned generation, const std::vector<std::string>& hosts) {
    if (generation != m_entriesGeneration)
        return;
    m_hostReader.reset();
    m_filter.SetHosts(hosts);
    if (!Filter().empty())
        ApplyFilter(Filter(), true);
}

void MainWindow::lbx_SessionsClick(std::size_t index) {
    if (const SessionEntry* entry = EntryAt(index))
        SelectedSession = entry->displayName;
}

void MainWindow::lbx_SessionsTyped(const std::string& text) {
    if (!text.empty())
        ApplyFilter(Filter() + text, false);
}

void MainWindow::lbx_SessionsMouseDown(std::optional<std::size_t> index) {
    const SessionEntry* entry = index ? EntryAt(*index) : nullptr;
    if (!entry)
        return;
    SelectedSession = entry->displayName;
    m_face.PopUpSessionMenu(PopUpAt::Mouse);
}

void MainWindow::lbx_SessionsDblClick() {
    pm_s_openClick();
}

} // namespace app
