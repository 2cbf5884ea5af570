#pragma once

#include "domain/src/entity/subscription_model.h"
#include "feature_universal/src/domain/entity/billing_info_model.h"

#include <QList>
#include <QObject>

namespace tavix {

// The two lists of the billing store that the subscriptions page reads: the plan groups with
// their options and the invoice history.
class BillingLists : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual const QList<SubscriptionGroupModel>& subscriptionGroups() const = 0;
    virtual const QList<BillingInfoModel>& billingHistoryList() const = 0;

signals:
    void subscriptionGroupsChanged();
    void billingHistoryListChanged();
};

}  // namespace tavix
