#pragma once

#include "app/face.h"

#include <QAbstractListModel>
#include <cstddef>
#include <vector>

namespace ui {

// The session list's rows over the behaviour's entries: every entry, or only those a
// filter leaves. A row's text is its name decoded as the face shows text, made when the
// view asks for it, so a list of 100,000 entries costs only the rows on the screen; the
// name's bytes are the row's data under kNameRole.
class SessionListModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int kNameRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;

    // `entries` stays alive and unchanged until the next call; every entry is shown.
    void SetEntries(const std::vector<app::SessionEntry>& entries);
    // Shows only the entries at `rows`, or every entry with nothing.
    void ShowOnly(const std::vector<std::size_t>* rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const std::vector<app::SessionEntry>* m_entries = nullptr;
    std::vector<std::size_t> m_rows;
    bool m_filtered = false;
};

} // namespace ui
