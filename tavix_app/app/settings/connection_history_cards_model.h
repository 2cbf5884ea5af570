#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// The cards of one day block. The history list hands a block that scrolled away to the day that
// scrolls in: the cards the two days have in common stay and take the new values, only the
// difference in number is made or removed.
class ConnectionHistoryCardsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList entries READ entries WRITE setEntries NOTIFY entriesChanged)
public:
    enum Role { cardRole = Qt::UserRole + 1 };

    explicit ConnectionHistoryCardsModel(QObject* parent = nullptr);

    const QVariantList& entries() const { return m_entries; }
    void setEntries(const QVariantList& entries);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void entriesChanged();

private:
    QVariantList m_entries;
};

}  // namespace tavix
