#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavix {

class ConnectionHistoryStore;

// Tells the history store where its list stands: on every move the offset, the extent left below,
// the header's top and each day block's bottom; the extent again once the list's estimated length
// settles; the geometry whenever the store asks for it. Done here rather than in script: a long
// list moves often, and each move would run a walk over the day blocks in the script engine.
class ConnectionHistoryScrollReporter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The history's ListView; its top is the header's top.
    Q_PROPERTY(QQuickItem* list READ list WRITE setList NOTIFY listChanged)
    Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
    // Reports only while the list is what the page shows.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    explicit ConnectionHistoryScrollReporter(QObject* parent = nullptr);

    QQuickItem* list() const { return m_list; }
    void setList(QQuickItem* list);
    QObject* storeObject() const;
    void setStoreObject(QObject* store);
    bool active() const { return m_active; }
    void setActive(bool active);

signals:
    void listChanged();
    void storeChanged();
    void activeChanged();

private slots:
    void moved();
    void lengthChanged();

private:
    void reportExtent();
    void answerVisibleDate();
    bool reporting() const;
    double number(const char* name) const;
    double extentAfter() const;
    double headerTop() const;
    // Window coordinates of every day block's bottom, none for a block the list has not made.
    QList<std::optional<double>> groupBottoms() const;

    QPointer<QQuickItem> m_list;
    QPointer<ConnectionHistoryStore> m_store;
    bool m_active = false;
    bool m_extentPending = false;
    QMetaMethod m_indexAt;
    QMetaMethod m_itemAtIndex;
};

}  // namespace tavix
