/*
 * A flat list model whose rows are value lists matched by position to the field names: column i is
 * field i and role Qt::UserRole + i. Each row must therefore hold one value per field name. New
 * content is compared with the old by position, so views hear only of the rows and roles that
 * differ.
 */
#include "tavix_app/app/logic/entity_list_model.h"

namespace tavix {

EntityListModel::EntityListModel(QList<QByteArray> fieldNames, QObject* parent)
    : QAbstractListModel(parent), m_fieldNames(std::move(fieldNames))
{
}

void EntityListModel::clear()
{
    // Removes the rows through the usual signals; an empty model emits nothing.
    setRows({});
}

int EntityListModel::count() const
{
    return static_cast<int>(m_rows.size());
}

QVariantMap EntityListModel::get(int row) const
{
    QVariantMap map;
    if (row < 0 || row >= m_rows.size()) {
        return map;
    }
    for (qsizetype i = 0; i < m_fieldNames.size(); ++i) {
        map.insert(QString::fromLatin1(m_fieldNames[i]), m_rows[row][i]);
    }
    return map;
}

int EntityListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : count();
}

QVariant EntityListModel::data(const QModelIndex& index, int role) const
{
    const int column = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= m_rows.size() || column < 0 || column >= m_fieldNames.size()) {
        return {};
    }
    return m_rows[index.row()][column];
}

QHash<int, QByteArray> EntityListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_fieldNames.size(); ++i) {
        names.insert(Qt::UserRole + static_cast<int>(i), m_fieldNames[i]);
    }
    return names;
}

void EntityListModel::setRows(QList<QVariantList> rows)
{
    // From 5 rows to 3, rows 0 to 2 are compared in place and 3 to 4 removed. An insertion at the
    // front thus shows as changes to the rows after it, not as a move.
    const qsizetype kept = std::min(m_rows.size(), rows.size());
    for (qsizetype i = 0; i < kept; ++i) {
        if (m_rows[i] == rows[i]) {
            continue;
        }
        // Collected before the new row is moved in, while the old values can still be compared.
        QList<int> changedRoles;
        for (qsizetype c = 0; c < m_fieldNames.size(); ++c) {
            if (m_rows[i][c] != rows[i][c]) {
                changedRoles << Qt::UserRole + static_cast<int>(c);
            }
        }
        m_rows[i] = std::move(rows[i]);
        const QModelIndex at = index(static_cast<int>(i));
        emit dataChanged(at, at, changedRoles);
    }
    if (rows.size() > m_rows.size()) {
        beginInsertRows({}, static_cast<int>(m_rows.size()), static_cast<int>(rows.size() - 1));
        // The start index is read once, before the list grows in the loop.
        for (qsizetype i = m_rows.size(); i < rows.size(); ++i) {
            m_rows << std::move(rows[i]);
        }
        endInsertRows();
        emit countChanged();
    } else if (rows.size() < m_rows.size()) {
        beginRemoveRows({}, static_cast<int>(rows.size()), static_cast<int>(m_rows.size() - 1));
        m_rows.resize(rows.size());
        endRemoveRows();
        emit countChanged();
    }
}

void EntityListModel::appendRows(QList<QVariantList> rows)
{
    // Without this, the last index below would fall before the first. Appending 2 rows to 3
    // announces 3 to 4, both inclusive.
    if (rows.isEmpty()) {
        return;
    }
    beginInsertRows({}, static_cast<int>(m_rows.size()), static_cast<int>(m_rows.size() + rows.size() - 1));
    m_rows.append(std::move(rows));
    endInsertRows();
    emit countChanged();
}

}  // namespace tavix
