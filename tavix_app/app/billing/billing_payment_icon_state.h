#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tavix {

class BillingSvgEntry;

// What a payment icon shows for its resolved address, from the process-wide icon cache.
class BillingPaymentIconState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    // Nothing to draw yet (or ever): the icon takes no room.
    Q_PROPERTY(bool empty READ isEmpty NOTIFY resultChanged)
    // The fallback picture instead of `svgData`.
    Q_PROPERTY(bool fallback READ isFallback NOTIFY resultChanged)
    Q_PROPERTY(QByteArray svgData READ svgData NOTIFY resultChanged)

public:
    explicit BillingPaymentIconState(QObject* parent = nullptr);
    ~BillingPaymentIconState() override;

    QString address() const { return m_address; }
    void setAddress(const QString& address);
    bool isEmpty() const;
    bool isFallback() const;
    QByteArray svgData() const;

signals:
    void addressChanged();
    void resultChanged();

private:
    QString m_address;
    std::shared_ptr<BillingSvgEntry> m_entry;
    QMetaObject::Connection m_connection;
};

}  // namespace tavix
