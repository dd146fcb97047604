#include "ui/qt/session_list_model.h"

#include "ui/qt/text.h"

namespace ui {

void SessionListModel::SetEntries(const std::vector<app::SessionEntry>& entries) {
    beginResetModel();
    m_entries = &entries;
    m_rows.clear();
    m_filtered = false;
    endResetModel();
}

// A reset costs the view nothing per row once every row has the same height, which a
// fine-grained removal and insertion of thousands of rows would.
void SessionListModel::ShowOnly(const std::vector<std::size_t>* rows) {
    beginResetModel();
    m_filtered = rows != nullptr;
    if (rows)
        m_rows = *rows;
    else
        m_rows.clear();
    endResetModel();
}

int SessionListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_entries)
        return 0;
    return int(m_filtered ? m_rows.size() : m_entries->size());
}

QVariant SessionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::size_t row = std::size_t(index.row());
    const app::SessionEntry& entry = (*m_entries)[m_filtered ? m_rows[row] : row];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return Text(entry.displayName);
    case kNameRole:
        return ByteArray(entry.displayName);
    default:
        return {};
    }
}

} // namespace ui
