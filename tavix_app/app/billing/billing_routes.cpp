#include "tavix_app/app/billing/billing_routes.h"

namespace tavix {

namespace {

PageRoute page(const QString& path)
{
    return PageRoute{path, QStringLiteral("PlaceholderPage"), RouteTransition::none, {}, {}};
}

}  // namespace

std::vector<RouteNode> billingRoutes()
{
    return {page(QStringLiteral("/my_subscriptions")), page(QStringLiteral("/balance")),
            ShellRoute{QStringLiteral("refill"), QStringLiteral("PlainShellFrame"), {},
                       {page(QStringLiteral("/select_payment_system"))}}};
}

std::vector<RouteNode> subscriptionRoutes()
{
    return {page(QStringLiteral("/subscriptions_list")), page(QStringLiteral("/select_vip_country"))};
}

std::vector<RouteNode> extraBillingRoutes()
{
    return {page(QStringLiteral("/payment_url"))};
}

std::vector<RouteNode> billingMainTabRoutes()
{
    std::vector<RouteNode> routes = billingRoutes();
    for (RouteNode& node : subscriptionRoutes()) {
        routes.push_back(std::move(node));
    }
    return routes;
}

}  // namespace tavix
