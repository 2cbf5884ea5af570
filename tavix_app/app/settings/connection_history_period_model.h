#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tavix {

class ConnectionHistoryStore;

// What the period picker shows of the history store's picked period: 13 month grids (the
// current month first), the label and whether the range can be applied. Days travel to QML and
// back as ISO texts, never as script dates.
class ConnectionHistoryPeriodModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
    Q_PROPERTY(QVariantList months READ months NOTIFY changed)
    Q_PROPERTY(QStringList weekdays READ weekdays NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(bool canApply READ canApply NOTIFY changed)
public:
    explicit ConnectionHistoryPeriodModel(QObject* parent = nullptr);

    QObject* storeObject() const;
    void setStoreObject(QObject* store);
    const QVariantList& months() const { return m_months; }
    const QStringList& weekdays() const { return m_weekdays; }
    const QString& label() const { return m_label; }
    bool canApply() const;

    // A tap on the cell of this day; cells that are outside or disabled pass nothing on.
    Q_INVOKABLE void tapDay(const QString& isoDay);
    // Applies the picked range when it is complete; true when it did.
    Q_INVOKABLE bool apply();
    Q_INVOKABLE void reset();

signals:
    void storeChanged();
    void changed();

private:
    void rebuild();

    QPointer<ConnectionHistoryStore> m_store;
    QVariantList m_months;
    QStringList m_weekdays;
    QString m_label;
};

}  // namespace tavix
