// The billing store against the stand-in service as a child process on loopback HTTPS: the
// billing package's registration, the real request handler, a browser that only records the
// payment page (the test pays or closes the invoice through the stand-in's control) and
// virtual time for the store's pauses.
#include "tavix_app/app/billing/billing_service.h"
#include "tavix_app/app/billing/billing_store.h"
#include "tavix_app/app/error_handling/network_request_handler.h"
#include "tavix_app/app/logic/user_service.h"

#include "domain/src/repositories/auth_repository.h"
#include "domain/src/repositories/user_repository.h"
#include "domain/src/use_cases/auth/fetch_is_auth_use_case.h"
#include "feature_universal/src/config/feature_universal_config.h"
#include "tavix_app/testing/billing_harness.h"
#include "tavix_app/testing/fake_locale_backend.h"
#include "tavix_app/testing/fake_url_launcher.h"
#include "tavix_app/testing/main_service_harness.h"
#include "tavix_app/testing/shell_standin_test.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tavix;
using tavix::testing::Started;

namespace {

const QString demoUser = QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME);
const QString demoPassword = QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD);

class BillingStandin : public tavix::testing::ShellStandinTest {
public:
    void SetUp() override
    {
        ShellStandinTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        router.go(QStringLiteral("/home"));
        // The package registers the repositories and use cases, so it has to finish before the
        // first locator.get().
        run(package.init());
        auto auth = locator.get<AuthRepository>();
        // Signing in comes before users->init(), which can then find a session to load the account
        // from.
        ASSERT_EQ(run(auth->requestLogin(demoUser, demoPassword)), Either<bool>(true));
        // The handler is built before the user service, which needs a reference to it. Its
        // callback reads users through this only when it is called, by which time users is set.
        handler = std::make_unique<NetworkRequestHandler>(NetworkRequestHandler::Collaborators{
            &navigation, []() { return false; }, [this]() { return users->forceReauth(); }});
        users = std::make_unique<UserService>(auth, locator.get<UserRepository>(), *handler, notifications, events,
                                              navigation, *timers);
        billing = std::make_unique<BillingService>(*users, *handler, useCases(), *timers);
        configHarness = std::make_unique<tavix::testing::MainServiceHarness>(*timers);
        main = std::make_unique<MainService>(std::make_shared<FetchIsAuthUseCase>(auth), configHarness->config, browser,
                                             MainService::Links{});
        run(locale->init());
        // The store receives plain pointers and owns none of these objects, so they all have to
        // outlive it.
        store = std::make_unique<BillingStore>(BillingStore::Collaborators{
            billing.get(), main.get(), users.get(), locale.get(), &navigation, timers.get(), &frames});
        // The account is loaded first, because the store's init requests a balance and a history
        // that need a signed-in user.
        settle(users->init());
        settle(store->init());
    }

    void TearDown() override
    {
        // Users go before what they use: the store points to billing and users, and billing refers
        // to users. Only then is the base fixture taken down.
        store.reset();
        billing.reset();
        users.reset();
        ShellStandinTest::TearDown();
    }

    BillingService::UseCases useCases()
    {
        // The use cases are given by position, so their order has to be that of the struct's
        // members.
        return BillingService::UseCases{
            locator.get<FetchUserBalanceUseCase>(),    locator.get<FetchPaymentUrlUseCase>(),
            locator.get<FetchPlanPaymentUrlUseCase>(), locator.get<FetchPaymentStatusUseCase>(),
            locator.get<FetchPaymentOptionsUseCase>(), locator.get<FetchBillingInfoUseCase>(),
            locator.get<CheckCouponUseCase>(),         locator.get<FetchGroupedPlansUseCase>(),
            locator.get<SetNewPlanUseCase>()};
    }

    // Lets the store's delayed options refresh and its request end.
    void settleOptions()
    {
        // Two clocks are involved. Advancing the fake timers starts the delayed refresh, and
        // pumping then lets its real request finish. If the refresh sends nothing, the wait ends
        // at once.
        timers->advance(BillingStore::optionsRefreshDelay);
        pumpUntil([&]() { return !billing->isLoadingPaymentOptions(); });
    }

    // The refill form's main button until a payment page was opened; its invoice's uuid.
    QString payByLink()
    {
        // The count is taken first, so the wait below is for one more page than before and not for
        // a page an earlier step opened.
        const int opened = browser->launched.size();
        // The options have to be loaded before the main button is used, because a refill without a
        // payment method stops with a message.
        settleOptions();
        settle(store->processRefill());
        pumpUntil([&]() { return browser->launched.size() > opened; });
        return store->pendingInvoiceUuid();
    }
    void settleInvoice(const QString& uuid, const QString& state)
    {
        // This changes the invoice on the server only. The store learns of it at its next check.
        const QJsonObject body{{QStringLiteral("uuid"), uuid}, {QStringLiteral("state"), state}};
        ASSERT_EQ(service->call("POST", QStringLiteral("/control/invoices"), body).status, 200);
    }

    FeatureUniversalConfig package{locator};
    std::shared_ptr<tavix::testing::FakeUrlLauncher> browser = std::make_shared<tavix::testing::FakeUrlLauncher>();
    // The backend is declared before the locale service made from it, and the chain below follows
    // in the order in which SetUp builds it, so the members are destroyed in reverse.
    tavix::testing::FakeLocaleBackend localeBackend;
    std::shared_ptr<LocaleService> locale = localeBackend.makeService();
    std::unique_ptr<NetworkRequestHandler> handler;
    std::unique_ptr<UserService> users;
    std::unique_ptr<BillingService> billing;
    std::unique_ptr<tavix::testing::MainServiceHarness> configHarness;
    std::unique_ptr<MainService> main;
    std::unique_ptr<BillingStore> store;
};

TEST_F(BillingStandin, InitLoadsTheBalanceThePaidInvoiceAndTheOfferedGroups)
{
    EXPECT_TRUE(store->isInitBilling());
    EXPECT_EQ(store->userBalance().amount, 25.0);
    ASSERT_EQ(store->billingHistoryList().size(), 1);
    EXPECT_EQ(store->billingHistoryList().first().state, StateInvoicePayment::paid);
    QStringList families;
    for (const SubscriptionGroupModel& group : store->subscriptionGroups()) {
        families << group.family;
        for (const SubscriptionOptionModel& option : group.options) {
            // The offered groups may contain only active options, and the slug is printed to name
            // the one that breaks this.
            EXPECT_TRUE(option.active) << option.slug.toStdString();
        }
    }
    EXPECT_FALSE(families.contains(QStringLiteral("legacy")));
    EXPECT_TRUE(families.contains(QStringLiteral("vip")));
}

TEST_F(BillingStandin, ATopUpWithACouponIsPaidByLinkAndCheckedOnReturn)
{
    store->openReplenish();
    store->setRefillAmountText(QStringLiteral("20"));
    store->validateAmountOfRefill(QStringLiteral("20"));
    store->setCouponText(QStringLiteral("WELCOME10"));
    // With an unchecked code in the field, the main button checks the coupon instead of paying.
    // The payment follows with the second press inside payByLink().
    settle(store->processRefill());  // checks the coupon
    ASSERT_EQ(store->appliedCouponCode(), QStringLiteral("WELCOME10"));
    const QString uuid = payByLink();
    ASSERT_FALSE(uuid.isEmpty());
    // The payment options are asked for with the reduced amount: 20 less 10% is 18.0.
    EXPECT_EQ(lastRequest(QStringLiteral("/api/billing/options")).value(QStringLiteral("query")).toObject()
                  .value(QStringLiteral("amount")).toString(),
              QStringLiteral("18.0"));
    EXPECT_TRUE(browser->launched.last().toString().contains(uuid));
    EXPECT_TRUE(store->isCheckingPayment());

    // The invoice is paid on the server while the store still counts it as being checked. The
    // return to the app is what fetches the new state.
    settleInvoice(uuid, QStringLiteral("paid"));
    settle(store->checkPendingExternalPayment());
    EXPECT_EQ(store->paymentResult(), StateInvoicePayment::paid);
    settle(store->openHomeScreen());
    // The opening balance of 25 grows by the full 20, not by the reduced 18 that was paid.
    EXPECT_EQ(store->userBalance().amount, 45.0);
    EXPECT_EQ(router.location(), QStringLiteral("/home"));

    // Settled and shown: the next return asks nothing.
    const int checks = count(QStringLiteral("/api/billing"));
    settle(store->checkPendingExternalPayment());
    EXPECT_EQ(count(QStringLiteral("/api/billing")), checks);
}

TEST_F(BillingStandin, AVipPlanByLinkCarriesItsCountryAndAClosedLinkResetsTheForm)
{
    const SubscriptionGroupModel* vip = nullptr;
    for (const SubscriptionGroupModel& group : store->subscriptionGroups()) {
        if (group.isVip) {
            vip = &group;
        }
    }
    ASSERT_NE(vip, nullptr);
    ServerCountryModel country;
    country.id = 30;
    // The country has to be chosen before the purchase, since a VIP plan without one stops before
    // its price is looked at.
    store->setVipCountry(country);
    const SubscriptionOptionModel yearly = vip->options.last();
    store->purchaseSubscriptionOption(*vip, yearly);  // 25 EUR are not enough
    ASSERT_GT(store->fewBalanceAmount(), 0);
    EXPECT_EQ(count(QStringLiteral("/api/billing/use_credit")), 0);

    // The missing amount is passed, but the form takes over the waiting plan. That is why the
    // request below names the plan and its country.
    store->openReplenish(store->fewBalanceAmount());
    const QString uuid = payByLink();
    ASSERT_FALSE(uuid.isEmpty());
    const QJsonObject body = lastRequest(QStringLiteral("/api/billing/initiate")).value(QStringLiteral("body")).toObject();
    EXPECT_EQ(body.value(QStringLiteral("add_data")).toObject().value(QStringLiteral("country_id")).toInt(), 30);
    EXPECT_EQ(body.value(QStringLiteral("plan_id")).toInt(), yearly.id);
    EXPECT_EQ(body.value(QStringLiteral("plan_type")).toInt(), 4);

    // A closed invoice can't be paid any more, so the form is emptied and the plan is let go,
    // unlike after a pending one.
    settleInvoice(uuid, QStringLiteral("closed"));
    settle(store->checkPendingExternalPayment());
    EXPECT_EQ(store->paymentResult(), StateInvoicePayment::closed);
    EXPECT_EQ(store->refillAmountText(), QString());
    EXPECT_EQ(store->selectedPlanId(), 0);
}

TEST_F(BillingStandin, APendingInvoiceIsAskedAgainAndTwoQuickReturnsAskOnce)
{
    store->openReplenish(10);
    const QString uuid = payByLink();
    ASSERT_FALSE(uuid.isEmpty());
    const int before = count(QStringLiteral("/api/billing"));
    // Both checks start before any reply can arrive. The second joins the first, so the server
    // sees one request more than before.
    Started<> first(store->checkPendingExternalPayment());
    Started<> second(store->checkPendingExternalPayment());
    pumpUntil([&]() { return first.done() && second.done(); });
    EXPECT_EQ(count(QStringLiteral("/api/billing")), before + 1);
    EXPECT_EQ(store->paymentResult(), StateInvoicePayment::pending);
    // Pending is not a final state: the invoice stays remembered, and the next return asks again.
    settle(store->checkPendingExternalPayment());
    EXPECT_EQ(count(QStringLiteral("/api/billing")), before + 2);
}

TEST_F(BillingStandin, PurchasesFromTheBalanceAndIdempotentRetries)
{
    const SubscriptionGroupModel* basic = nullptr;
    const SubscriptionGroupModel* premium = nullptr;
    for (const SubscriptionGroupModel& group : store->subscriptionGroups()) {
        if (group.family == QLatin1String("basic")) {
            basic = &group;
        } else if (group.family == QLatin1String("premium")) {
            premium = &group;
        }
    }
    ASSERT_TRUE(basic != nullptr && premium != nullptr);
    const SubscriptionGroupModel basicGroup = *basic;
    const SubscriptionOptionModel monthly = basicGroup.options.first();

    // The first purchase fails with a 500; the retry carries the same key, the next purchase another.
    service->addFault({{QStringLiteral("path"), QStringLiteral("/api/billing/use_credit")},
                       {QStringLiteral("status"), 500},
                       {QStringLiteral("times"), 1}});
    // The fault applies once, so this purchase gets the 500 and the next one reaches the real
    // handler.
    store->purchaseSubscriptionOption(basicGroup, monthly);
    // Both conditions are needed: the count shows that the request arrived, the flag that its
    // reply has been dealt with.
    pumpUntil([&]() { return !store->isPurchasingPlan() && count(QStringLiteral("/api/billing/use_credit")) == 1; });
    EXPECT_EQ(navigation.snackBarMessage().isEmpty(), false);
    store->purchaseSubscriptionOption(basicGroup, monthly);
    pumpUntil([&]() { return count(QStringLiteral("/api/billing/use_credit")) == 2 && !store->isPurchasingPlan(); });
    const QJsonArray credits = service->requests(QStringLiteral("/api/billing/use_credit"));
    ASSERT_EQ(credits.size(), 2);
    // The server may have booked the failed purchase before answering, so the retry has to send
    // the same key for it to be recognised.
    EXPECT_EQ(service->header(credits[0].toObject(), u"Idempotency-Key"), service->header(credits[1].toObject(), u"Idempotency-Key"));
    // The balance is reloaded by a request of its own after the purchase, so the test waits for
    // the lower amount rather than for the purchase flag.
    pumpUntil([&]() { return store->userBalance().amount < 25.0; });
    EXPECT_NEAR(store->userBalance().amount, 25.0 - monthly.totalPrice, 1e-9);

    store->purchaseSubscriptionOption(basicGroup, monthly);
    pumpUntil([&]() { return count(QStringLiteral("/api/billing/use_credit")) == 3 && !store->isPurchasingPlan(); });
    const QJsonArray after = service->requests(QStringLiteral("/api/billing/use_credit"));
    // The second purchase succeeded and used up its key. The third is a new purchase of the same
    // plan and has to carry another one.
    EXPECT_NE(service->header(after[2].toObject(), u"Idempotency-Key"), service->header(after[1].toObject(), u"Idempotency-Key"));

    // Too dear for what is left: nothing is sent, the top-up prompt waits.
    store->purchaseSubscriptionOption(*premium, premium->options.last());
    // The shortfall is worked out from the balance at hand, so the request count stays at three.
    EXPECT_GT(store->fewBalanceAmount(), 0);
    EXPECT_EQ(count(QStringLiteral("/api/billing/use_credit")), 3);
}

}  // namespace
