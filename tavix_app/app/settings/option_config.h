#pragma once

#include "tavix_app/app/settings/ticket_option_kind.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tavix {

class UserStore;

// What the new-ticket form's option picker shows for its kind: the title, the four entries
// ("variant", "title", "id"), the id of the store's current choice (1 while nothing is chosen)
// and the store's change action. Without a kind: no entries, no title, id 0 and no action.
class OptionConfig : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // QObject-typed for QML; anything else than a UserStore counts as none.
    Q_PROPERTY(QObject* userStore READ userStoreObject WRITE setUserStoreObject NOTIFY userStoreChanged)
    // The route's "typeOption" value as it came.
    Q_PROPERTY(QVariant typeOption READ typeOption WRITE setTypeOption NOTIFY typeOptionChanged)
    Q_PROPERTY(QString title READ title NOTIFY entriesChanged)
    Q_PROPERTY(int currentId READ currentId NOTIFY currentIdChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY entriesChanged)

public:
    enum Role { variantRole = Qt::UserRole + 1, titleRole, idRole };
    Q_ENUM(Role)

    struct Entry {
        int variant = 0;  // the member of PriorityFeedback or SupportDepartmentType
        QString title;
        int id = 0;
    };

    explicit OptionConfig(QObject* parent = nullptr);
    ~OptionConfig() override;

    QObject* userStoreObject() const;
    void setUserStoreObject(QObject* store);
    UserStore* userStore() const { return m_store; }
    void setUserStore(UserStore* store);
    const QVariant& typeOption() const { return m_typeOption; }
    void setTypeOption(const QVariant& typeOption);

    TicketOptionKind::Value kind() const { return m_kind; }
    const QString& title() const { return m_title; }
    const QList<Entry>& options() const { return m_entries; }
    int currentId() const;

    // Hands the row's member to the store's change action.
    Q_INVOKABLE void choose(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void userStoreChanged();
    void typeOptionChanged();
    void entriesChanged();
    void currentIdChanged();

private:
    void rebuild();

    QPointer<UserStore> m_store;
    QVariant m_typeOption;
    TicketOptionKind::Value m_kind = TicketOptionKind::none;
    QString m_title;
    QList<Entry> m_entries;
    QList<QMetaObject::Connection> m_storeConnections;
};

}  // namespace tavix
