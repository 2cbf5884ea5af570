#pragma once

#include "domain/src/entity/subscription_model.h"
#include "domain/src/entity/user_plan_model.h"
#include "feature_universal/src/domain/entity/billing_info_model.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariantList>

#include <optional>

namespace tavix {

class BillingLists;
class Clock;
class NavigationService;
class UserService;

// One card of an active paid plan.
struct ActiveSubscriptionViewData {
    qint64 id = 0;
    QString title;
    QString logo;
    int remainingDays = 0;
    bool isActive = false;
    QString startDate;
    QString expireDate;
    bool autoRenewal = false;
    bool isAutoRenewalUpdating = false;

    bool operator==(const ActiveSubscriptionViewData&) const = default;
};

// One row of the payment history.
struct SubscriptionPaymentViewData {
    QString title;
    QString paidAt;
    std::optional<QString> validUntil;
    QString price;

    bool operator==(const SubscriptionPaymentViewData&) const = default;
};

// What the page of the user's subscriptions shows: a card per active Pro or VIP plan, the payment
// history and the menu entry's subtitle. Everything is computed on read from the account and the
// billing lists; the only own state is the auto-renewal changes being sent.
class MySubscriptionsStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString menuInfo READ menuInfo NOTIFY changed)
    Q_PROPERTY(QVariantList activeSubscriptions READ activeSubscriptionsForQml NOTIFY changed)
    Q_PROPERTY(QVariantList paymentHistory READ paymentHistoryForQml NOTIFY changed)
public:
    MySubscriptionsStore(UserService& user, BillingLists& billing, NavigationService& navigation, const Clock& clock,
                         QObject* parent = nullptr);
    ~MySubscriptionsStore() override;

    QString menuInfo() const;
    QList<ActiveSubscriptionViewData> activeSubscriptions() const;
    QList<SubscriptionPaymentViewData> paymentHistory() const;
    const QHash<qint64, bool>& pendingAutoRenewal() const { return m_pendingAutoRenewal; }

    QCoro::Task<> updateAutoRenewal(qint64 id, bool enabled);
    QCoro::Task<> refresh();
    Q_INVOKABLE void openRenewal();
    // QML's entry points.
    Q_INVOKABLE void setAutoRenewal(qint64 id, bool enabled);
    Q_INVOKABLE void startRefresh();

    // None without a moment or for fewer than one month; the day bounded to the target month.
    static std::optional<QDateTime> _addMonths(const std::optional<QDateTime>& moment, qint64 months);
    int _remainingDays(const std::optional<QDateTime>& expiry) const;

signals:
    void changed();

private:
    std::optional<SubscriptionOptionModel> _findOption(qint64 id, qint64 type) const;
    QList<UserPlanModel> _subscriptionPlans() const;
    ActiveSubscriptionViewData toViewData(const UserPlanModel& plan) const;
    QString _formatDateTime(const std::optional<QDateTime>& moment) const;
    QString _formatDate(const QString& text) const;
    QVariantList activeSubscriptionsForQml() const;
    QVariantList paymentHistoryForQml() const;

    UserService& m_user;
    BillingLists& m_billing;
    NavigationService& m_navigation;
    const Clock& m_clock;
    QHash<qint64, bool> m_pendingAutoRenewal;
};

}  // namespace tavix
