/*
 * Tests the hook that gives each main shell its own billing store and shows the balance of the
 * newest one. The hook finds its services in a locator, and its providers are put into a route
 * scope that plays the shell. A balance fetched by the billing service reaches the store, and the
 * hook passes it on to the menus with a signal. Store lifetime matters most: the hook shares the
 * current store, while an older one lives only as long as its shell.
 */
#include "tavix_app/app/billing/feature_billing_hook.h"

#include "shared/config/service_locator.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/billing/billing_service.h"
#include "tavix_app/app/billing/billing_store.h"
#include "tavix_app/app/logic/frame_scheduler.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/user_store.h"
#include "tavix_app/route_scope.h"
#include "tavix_app/testing/billing_harness.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_locale_backend.h"
#include "tavix_app/testing/main_service_harness.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tavix;
using tavix::testing::await;
using tavix::testing::BillingHarness;
using tavix::testing::FakeFrameScheduler;
using tavix::testing::FakeLocaleBackend;
using tavix::testing::FakeTimerService;
using tavix::testing::MainServiceHarness;

namespace {

// Wraps an object the fixture owns in a shared pointer that owns nothing: the aliasing constructor
// with an empty owner keeps the address and never deletes. The object must outlive each copy, so
// the locator is declared after the harnesses and destroyed before them.
template <typename T>
std::shared_ptr<T> borrowed(T& object)
{
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

class FeatureBillingHookTest : public ::testing::Test {
protected:
    FeatureBillingHookTest()
    {
        locator.registerSingleton<BillingService>(borrowed(billing.service));
        locator.registerSingleton<MainService>(borrowed(main.service));
        locator.registerSingleton<UserService>(borrowed(billing.users.service));
        locator.registerSingleton<LocaleService>(locale);
        // One fake serves as both timer service and clock, so timers and the current time advance
        // together.
        locator.registerSingleton<TimerService>(borrowed<TimerService>(timers));
        locator.registerSingleton<Clock>(borrowed<Clock>(timers));
        locator.registerSingleton<FrameScheduler>(borrowed<FrameScheduler>(frames));
        // The stores reach the process's navigation facade, which takes its clock from the
        // process's locator at first use; this one outlives every test.
        static FakeTimerService processTimers;
        // Registered just long enough for the facade to take its clock, then removed, which leaves
        // the process's locator as it was found. An existing registration is not touched.
        if (!serviceLocator().isRegistered<TimerService>()) {
            serviceLocator().registerSingleton<TimerService>(borrowed<TimerService>(processTimers));
            navigationService();
            serviceLocator().unregister<TimerService>();
        }
    }

    // A main shell's scope with the hook's providers.
    std::unique_ptr<RouteScope> shell()
    {
        auto scope = std::make_unique<RouteScope>(QStringLiteral("main"));
        // The hook is asked for providers again for each shell, which is how each one gets a store
        // of its own.
        for (const ScopedProvider& provider : hook.createProviders()) {
            scope->provide(provider);
        }
        return scope;
    }

    // The order matters: the harnesses take the timers and the navigation by reference, and the
    // hook takes the locator. The locator is still empty when the hook is built, because the
    // services are registered in the constructor body, so the hook can only look them up later.
    FakeTimerService timers;
    FakeFrameScheduler frames;
    NavigationService navigation{timers, &frames};
    BillingHarness billing{navigation, timers};
    MainServiceHarness main{timers};
    FakeLocaleBackend localeBackend;
    std::shared_ptr<LocaleService> locale = localeBackend.makeService();
    ServiceLocator locator;
    FeatureBillingHook hook{locator};
};

TEST_F(FeatureBillingHookTest, BeforeAnyShellThereIsNoBalanceAndNothingToCheck)
{
    // A resume with no store must not ask the repository for a status.
    await(hook.onAppResumed());
    EXPECT_EQ(billing.repository->status.calls, 0);
    EXPECT_FALSE(hook.isBalanceAvailable());
    EXPECT_EQ(hook.currentBalanceAmount(), 0);
    // The currency has a default even while there is no balance, but the text stays empty.
    EXPECT_EQ(hook.currentBalanceCurrencyCode(), QStringLiteral("EUR"));
    EXPECT_EQ(hook.balanceText(), QString());
}

TEST_F(FeatureBillingHookTest, EachShellRegistersItsOwnStoreAndOlderPagesKeepTheirs)
{
    QSignalSpy balance(&hook, &BillingHook::balanceChanged);
    auto first = shell();
    auto* firstStore = qobject_cast<BillingStore*>(first->value(QStringLiteral("billingStore")));
    ASSERT_NE(firstStore, nullptr);
    EXPECT_EQ(hook._store().get(), firstStore);
    // A new store means a new balance to show, so the menus are told once.
    EXPECT_EQ(balance.count(), 1);
    // Becomes null when the store is destroyed, without keeping it alive itself.
    QPointer<BillingStore> watched(firstStore);

    auto second = shell();
    auto* secondStore = qobject_cast<BillingStore*>(second->value(QStringLiteral("billingStore")));
    EXPECT_EQ(hook._store().get(), secondStore);
    EXPECT_NE(watched, nullptr);  // the older shell still reads it
    // The hook already moved on to the second store, so the first scope was the last to hold the
    // old one.
    first.reset();
    EXPECT_EQ(watched, nullptr);  // replaced and let go: gone with its reactions
    EXPECT_EQ(hook._store().get(), secondStore);
    second.reset();
    // The hook holds the current store too, so closing its shell does not destroy it.
    EXPECT_NE(hook._store(), nullptr);  // the last one stays until the next shell

    // Without a user store in the scope no subscriptions store is made.
    EXPECT_EQ(shell()->value(QStringLiteral("mySubscriptionsStore")), nullptr);
}

TEST_F(FeatureBillingHookTest, TheMenusShowTheCurrentStoresBalance)
{
    await(billing.users.service.init());
    auto scope = shell();
    // Attached after the shell is made, so the signal for the new store is not counted.
    QSignalSpy changed(&hook, &BillingHook::balanceChanged);
    UserBalanceModel balance;
    balance.amount = 12.5;
    billing.repository->balance.next = balance;
    // Fetched through the service, not the hook or the store, to show that the change travels up
    // by itself.
    await(billing.service.fetchUserBalance());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(hook.isBalanceAvailable());
    EXPECT_EQ(hook.currentBalanceAmount(), 12.5);
    // Two decimals and a decimal comma: 12.5 becomes "12,50 EUR".
    EXPECT_EQ(hook.balanceText(), QStringLiteral("12,50 EUR"));
}

}  // namespace
