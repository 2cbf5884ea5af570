/*
 * Mirrors the cards of one day block as a list model of its own. A new source, a new row number or
 * a fitting signal from the source leads to refresh(), which fetches the row's cards and turns
 * their difference from m_entries into row signals. Views read m_entries through data(), and
 * refresh() alone changes it.
 */
#include "tavix_app/app/settings/connection_history_cards_model.h"

#include "tavix_app/app/settings/connection_history_groups_model.h"

#include <algorithm>

namespace tavix {

ConnectionHistoryCardsModel::ConnectionHistoryCardsModel(QObject* parent) : QAbstractListModel(parent) {}

QObject* ConnectionHistoryCardsModel::groupsObject() const
{
    return m_groups.data();
}

void ConnectionHistoryCardsModel::setGroupsObject(QObject* groups)
{
    // An object of another type casts to null, so it detaches the source and empties the list just
    // as null does.
    auto* typed = qobject_cast<ConnectionHistoryGroupsModel*>(groups);
    if (typed == m_groups) {
        return;
    }
    if (m_groups) {
        disconnect(m_groups, nullptr, this, nullptr);
    }
    m_groups = typed;
    if (m_groups) {
        connect(m_groups, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& top, const QModelIndex& bottom, const QList<int>& roles) {
                    // No roles means that any of them may have changed. A change of hideTitleRole
                    // alone, as followVisibleDate() sends it, does not fetch the cards again.
                    if (m_row >= top.row() && m_row <= bottom.row()
                        && (roles.isEmpty() || roles.contains(ConnectionHistoryGroupsModel::entriesRole))) {
                        refresh();
                    }
                });
        connect(m_groups, &QAbstractItemModel::rowsRemoved, this, &ConnectionHistoryCardsModel::refresh);
        connect(m_groups, &QAbstractItemModel::rowsInserted, this, &ConnectionHistoryCardsModel::refresh);
        connect(m_groups, &QAbstractItemModel::modelReset, this, &ConnectionHistoryCardsModel::refresh);
    }
    refresh();
    emit groupsChanged();
}

void ConnectionHistoryCardsModel::setRow(int row)
{
    if (row != m_row) {
        m_row = row;
        refresh();
        emit rowChanged();
    }
}

void ConnectionHistoryCardsModel::refresh()
{
    // The bounds are tested here because cards() indexes its rows unchecked; row -1 or one past
    // the end gives an empty list.
    const QVariantList entries = m_groups && m_row >= 0 && m_row < m_groups->count() ? m_groups->cards(m_row) : QVariantList();
    const int before = int(m_entries.size());
    const int after = int(entries.size());
    const int shared = std::min(before, after);
    int firstChanged = -1;
    int lastChanged = -1;
    for (int i = 0; i < shared; ++i) {
        if (m_entries[i] != entries[i]) {
            m_entries[i] = entries[i];
            firstChanged = firstChanged < 0 ? i : firstChanged;
            lastChanged = i;
        }
    }
    if (firstChanged >= 0) {
        emit dataChanged(index(firstChanged), index(lastChanged), {cardRole});
    }
    // From 3 cards to 5, rows 3 to 4 are inserted; from 5 to 3, rows 3 to 4 are removed. m_entries
    // must change between the begin and end calls, or attached views lose count.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_entries.resize(after);
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_entries.append(entries.mid(before));
        endInsertRows();
    }
}

int ConnectionHistoryCardsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ConnectionHistoryCardsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size() || role != cardRole) {
        return {};
    }
    return m_entries[index.row()];
}

QHash<int, QByteArray> ConnectionHistoryCardsModel::roleNames() const
{
    return {{cardRole, "card"}};
}

}  // namespace tavix
