#pragma once

#include "tavix_app/app/subscriptions/billing_lists.h"

namespace tavix::testing {

// The billing store's two lists as plain values; a test changes them and emits the signals itself.
class FakeBillingLists final : public BillingLists {
public:
    const QList<SubscriptionGroupModel>& subscriptionGroups() const override { return groups; }
    const QList<BillingInfoModel>& billingHistoryList() const override { return history; }

    QList<SubscriptionGroupModel> groups;
    QList<BillingInfoModel> history;
};

}  // namespace tavix::testing
