/*
 * Stands in for the billing feature with counters, a settable balance and routes that all show a
 * placeholder page. The store it provides is a bare QObject, so a test learns about a store's life
 * only from the created and disposed counts. setBalance feeds the three balance getters and
 * announces the change with one signal.
 */
#pragma once

#include "tavix_app/app/logic/billing_hook.h"

namespace tavix::testing {

// A billing feature that counts its stores and serves the billing paths as plain pages.
class FakeBillingHook final : public BillingHook {
public:
    QCoro::Task<> initialize() override
    {
        ++initializeCalls;
        co_return;
    }
    QCoro::Task<> onAppResumed() override
    {
        ++resumeCalls;
        co_return;
    }

    std::vector<ScopedProvider> createProviders() override
    {
        // Both lambdas capture this, so the hook must outlive whatever keeps the returned
        // provider.
        return {ScopedProvider{QStringLiteral("billingStore"),
                               [this](RouteScope&) {
                                   ++storesCreated;
                                   return new QObject();
                               },
                               [this](QObject*) { ++storesDisposed; }}};
    }

    std::vector<RouteNode> mainTabRoutes() const override
    {
        // Only the payment-system page is nested in a shell frame; the other four are top-level
        // siblings.
        return {page("/my_subscriptions"), page("/balance"),
                ShellRoute{QStringLiteral("billingRefill"), QStringLiteral("PlainShellFrame"), {},
                           {page("/select_payment_system")}},
                page("/subscriptions_list"), page("/select_vip_country")};
    }
    std::vector<RouteNode> extraRoutes() const override { return {page("/payment_url")}; }

    bool isBalanceAvailable() const override { return available; }
    double currentBalanceAmount() const override { return amount; }
    QString currentBalanceCurrencyCode() const override { return currency; }

    void setBalance(bool isAvailable, double value, QString code)
    {
        // The three fields are written before the signal, so a slot that reads the getters sees
        // one consistent balance. The signal goes out even when the values are the same as before.
        available = isAvailable;
        amount = value;
        currency = std::move(code);
        emit balanceChanged();
    }

    int initializeCalls = 0;
    int resumeCalls = 0;
    int storesCreated = 0;
    int storesDisposed = 0;
    bool available = false;
    double amount = 0;
    QString currency = QStringLiteral("EUR");

private:
    static PageRoute page(const char* path)
    {
        return PageRoute{QString::fromLatin1(path), QStringLiteral("PlaceholderPage"), RouteTransition::none, {}, {}};
    }
};

}  // namespace tavix::testing
