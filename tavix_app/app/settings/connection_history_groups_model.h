#pragma once

#include "domain/src/entity/connection_history_model.h"

#include <QAbstractListModel>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavix {

class ConnectionHistoryStore;

// The history page's day blocks, one row per day group of the store, with the texts of its
// title and cards. Rows change in place as pages arrive (a lazy list keeps its position); the
// group of the visible date has no title, since the header line names it.
class ConnectionHistoryGroupsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
    Q_PROPERTY(QString headerText READ headerText NOTIFY headerTextChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { dayRole = Qt::UserRole + 1, titleRole, hideTitleRole, entriesRole };

    explicit ConnectionHistoryGroupsModel(QObject* parent = nullptr);

    QObject* storeObject() const;
    void setStoreObject(QObject* store);
    QString headerText() const;
    int count() const { return int(m_rows.size()); }
    // The cards of a day block, one map of texts each, made on first use.
    const QVariantList& cards(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void storeChanged();
    void headerTextChanged();
    void countChanged();

private:
    struct Row {
        QDate day;
        QString title;
        bool hideTitle = false;
        // What the texts are made from: a day whose entries are unchanged keeps its texts.
        QList<ConnectionHistoryModel> sources;
        // The cards' texts, made when the day is first shown.
        mutable std::optional<QVariantList> entries;
    };

    void rebuild();
    // Remakes the rows from the store's groups; the first `unchangedGroups` are known unchanged.
    void update(qsizetype unchangedGroups);
    void followVisibleDate();
    QDate today() const;

    QPointer<ConnectionHistoryStore> m_store;
    QList<Row> m_rows;
    QString m_headerText;
    // The language and the day the rows' texts were made for.
    const void* m_textsOf = nullptr;
    QDate m_textsDay;
};

}  // namespace tavix
