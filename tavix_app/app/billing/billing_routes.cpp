/*
 * Builds the billing part of the route tree as lists of plain values. Two lists are joined for the
 * main shell, and a third stands apart for the payment-link page, which therefore needs a scope of
 * its own to reach the billing store. Pages that take arguments name the reader that turns the
 * navigation's extra into their properties.
 */
#include "tavix_app/app/billing/billing_routes.h"

#include "tavix_app/app/billing/billing_route_extras.h"
#include "tavix_app/app/billing/billing_store.h"

#include "shared/config/service_locator.h"

namespace tavix {

namespace {

// Billing pages appear without a transition.
PageRoute view(const QString& path, const QString& component,
               std::function<QVariantMap(const RouteState&)> readExtra = {})
{
    return PageRoute{path, component, RouteTransition::none, std::move(readExtra), {}};
}

// The payment-link page lies outside the main shell: it reads the billing store registered last,
// which it does not own.
std::unique_ptr<RouteScope> currentBillingStoreScope(const RouteState&)
{
    auto scope = std::make_unique<RouteScope>(QStringLiteral("paymentUrl"));
    scope->provide(ScopedProvider{QStringLiteral("billingStore"),
                                  [](RouteScope&) -> QObject* {
                                      // The lookup sits inside the provider, so it finds the store
                                      // registered when the provider runs, not when the routes are
                                      // built. Registration is checked before the store is
                                      // fetched, and without one the page gets null. Only a raw
                                      // pointer is returned, so the store must stay held elsewhere
                                      // while the page uses it.
                                      auto& locator = serviceLocator();
                                      return locator.isRegistered<BillingStore>() ? locator.get<BillingStore>().get()
                                                                                  : nullptr;
                                  },
                                  {},
                                  false});
    return scope;
}

}  // namespace

std::vector<RouteNode> billingRoutes()
{
    // The payment form is a child of the refill shell, so it is shown within RefillBalanceScreen,
    // while the other two pages stand alone.
    return {view(QStringLiteral("/my_subscriptions"), QStringLiteral("MySubscriptions")),
            view(QStringLiteral("/balance"), QStringLiteral("BalanceScreen")),
            ShellRoute{QStringLiteral("refill"), QStringLiteral("RefillBalanceScreen"), {},
                       {view(QStringLiteral("/select_payment_system"), QStringLiteral("SelectPaymentSystemView"),
                             BillingRouteExtras::selectPaymentSystem)}}};
}

std::vector<RouteNode> subscriptionRoutes()
{
    return {view(QStringLiteral("/subscriptions_list"), QStringLiteral("SubscriptionsListPage"),
                 BillingRouteExtras::subscriptionsList),
            view(QStringLiteral("/select_vip_country"), QStringLiteral("VipCountryScreen"))};
}

std::vector<RouteNode> extraBillingRoutes()
{
    return {ShellRoute{QStringLiteral("paymentUrl"), QStringLiteral("PlainShellFrame"), currentBillingStoreScope,
                       {view(QStringLiteral("/payment_url"), QStringLiteral("PaymentUrlView"),
                             BillingRouteExtras::paymentUrl)}}};
}

std::vector<RouteNode> billingMainTabRoutes()
{
    std::vector<RouteNode> routes = billingRoutes();
    // The temporary list lives until the loop ends, so its nodes can be moved out, and they keep
    // their order after the billing routes.
    for (RouteNode& node : subscriptionRoutes()) {
        routes.push_back(std::move(node));
    }
    return routes;
}

}  // namespace tavix
