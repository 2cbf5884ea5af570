#pragma once

#include "tavix_app/route_table.h"

#include <vector>

namespace tavix {

// The billing feature's routes: its pages inside the main shell (the balance, the refill shell with
// the payment form, my subscriptions, the plans and the VIP country) and the payment-link page at
// the top level. Each call builds new lists.
std::vector<RouteNode> billingRoutes();
std::vector<RouteNode> subscriptionRoutes();
std::vector<RouteNode> extraBillingRoutes();
// billingRoutes followed by subscriptionRoutes: what the main shell holds.
std::vector<RouteNode> billingMainTabRoutes();

}  // namespace tavix
