#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavix {

class AppConfigStore;
class EndpointStore;
class UserStore;

// What the referral page computes: the partner link and its field text, where the coupons' add
// control sits and how a reward reads.
class ReferralPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* userStore READ userStoreObject WRITE setUserStoreObject NOTIFY storesChanged)
    Q_PROPERTY(QObject* appConfigStore READ appConfigStoreObject WRITE setAppConfigStoreObject NOTIFY storesChanged)
    Q_PROPERTY(QObject* endpointStore READ endpointStoreObject WRITE setEndpointStoreObject NOTIFY storesChanged)
    // "" when there is no link to offer: no usable address, or no code that would credit anyone.
    Q_PROPERTY(QString partnerLink READ partnerLink NOTIFY linkChanged)
    Q_PROPERTY(QString partnerDisplayText READ partnerDisplayText NOTIFY linkChanged)
public:
    static constexpr int kMaxCoupons = 5;

    explicit ReferralPageModel(QObject* parent = nullptr);

    QObject* userStoreObject() const;
    void setUserStoreObject(QObject* store);
    QObject* appConfigStoreObject() const;
    void setAppConfigStoreObject(QObject* store);
    QObject* endpointStoreObject() const;
    void setEndpointStoreObject(QObject* store);

    const QString& partnerLink() const { return m_link; }
    const QString& partnerDisplayText() const { return m_displayText; }

    // The coupons' title carries the add control only while there is no coupon.
    Q_INVOKABLE static bool addOnTitle(int couponCount);
    // Else the last field does, unless the list holds exactly the most coupons an account gets.
    Q_INVOKABLE static bool addOnField(int index, int couponCount);
    // "1 234,50": the reward without its currency.
    Q_INVOKABLE static QString reward(double amount);

signals:
    void storesChanged();
    void linkChanged();

private:
    void update();

    QPointer<UserStore> m_user;
    QPointer<AppConfigStore> m_config;
    QPointer<EndpointStore> m_endpoints;
    QString m_link;
    QString m_displayText;
};

}  // namespace tavix
