#include "tavix_app/app/settings/connection_history_cards_model.h"

#include <algorithm>

namespace tavix {

ConnectionHistoryCardsModel::ConnectionHistoryCardsModel(QObject* parent) : QAbstractListModel(parent) {}

void ConnectionHistoryCardsModel::setEntries(const QVariantList& entries)
{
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
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_entries.resize(after);
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_entries.append(entries.mid(before));
        endInsertRows();
    }
    if (firstChanged >= 0 || after != before) {
        emit entriesChanged();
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
