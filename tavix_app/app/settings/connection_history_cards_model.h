#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tavix {

class ConnectionHistoryGroupsModel;

// The cards of one day block: the entries of row `row` of the day blocks' model, read there
// directly (a list of maps handed through QML would be copied into script values and back on
// every change). The history list hands a block that scrolled away to the day that scrolls in:
// the cards the two days have in common stay and take the new values, only the difference in
// number is made or removed.
class ConnectionHistoryCardsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* groups READ groupsObject WRITE setGroupsObject NOTIFY groupsChanged)
    Q_PROPERTY(int row READ row WRITE setRow NOTIFY rowChanged)
public:
    enum Role { cardRole = Qt::UserRole + 1 };

    explicit ConnectionHistoryCardsModel(QObject* parent = nullptr);

    QObject* groupsObject() const;
    void setGroupsObject(QObject* groups);
    int row() const { return m_row; }
    void setRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void groupsChanged();
    void rowChanged();

private:
    void refresh();

    QPointer<ConnectionHistoryGroupsModel> m_groups;
    int m_row = -1;
    QVariantList m_entries;
};

}  // namespace tavix
