#pragma once

#include "tavix_app/route_scope.h"

#include <QVariantMap>

namespace tavix {

// How the billing routes read their navigation's extra: each key has a default, and a value of
// another kind than the callers pass gives that default.
class BillingRouteExtras {
public:
    // "/select_payment_system": {"amount": real, 0 for none}. "selectedSubscription" is accepted
    // and unused.
    static QVariantMap selectPaymentSystem(const RouteState& state);
    // "/subscriptions_list": {"showVipOnly": flag}.
    static QVariantMap subscriptionsList(const RouteState& state);
    // "/payment_url": {"paymentDetails": the payment link's fields, empty texts for none}.
    static QVariantMap paymentUrl(const RouteState& state);
};

}  // namespace tavix
