/*
 * Tests BillingStore in two layers over the fake billing repository, virtual timers and a real
 * router. The first fixture calls the store directly and covers the path from a typed amount
 * through payment options, coupon and payment link to the check of the invoice on return, as well
 * as plan groups and purchases from the balance. The second fixture shows the QML pages over the
 * same store, clicks and types in them, and checks both what is drawn and what reaches the
 * repository. Many store methods wait for a pause before they send anything, so a test starts the
 * task, advances the timers and only then looks at the result.
 */
#include "tavix_app/app/billing/billing_store.h"

#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/billing/billing_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/entity_list_model.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/route_scope.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/billing_harness.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_locale_backend.h"
#include "tavix_app/testing/fake_url_launcher.h"
#include "tavix_app/testing/main_service_harness.h"
#include "tavix_app/testing/qml_page_host.h"

#include <QJsonDocument>
#include <QQmlContext>
#include <QQmlPropertyMap>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace tavix;
using namespace std::chrono_literals;
using tavix::testing::await;
using tavix::testing::BillingHarness;
using tavix::testing::FakeFrameScheduler;
using tavix::testing::FakeLocaleBackend;
using tavix::testing::FakeTimerService;
using tavix::testing::FakeUrlLauncher;
using tavix::testing::MainServiceHarness;
using tavix::testing::QmlPageHost;
using tavix::testing::ReturnTask;
using tavix::testing::Started;

namespace {

PaymentOptionModel paymentOption(const QString& name, const QString& currency)
{
    PaymentOptionModel model;
    model.name = name;
    model.currency = currency;
    return model;
}

PaymentSystemModel paymentSystem(const QString& name, QList<PaymentOptionModel> options)
{
    PaymentSystemModel model;
    model.name = name;
    model.options = std::move(options);
    return model;
}

// A total of 0 stands for "same as the price", so planOption(41, 4, 10) costs 10 in both fields.
// The option is active, and its duration is left at its default.
SubscriptionOptionModel planOption(qint64 id, qint64 type, double price, double totalPrice = 0)
{
    SubscriptionOptionModel model;
    model.id = id;
    model.type = type;
    model.price = price;
    model.totalPrice = totalPrice != 0 ? totalPrice : price;
    model.active = true;
    return model;
}

// The primary option's id also serves as the group's key: the chosen periods are looked up by it,
// and the page names the card after it.
SubscriptionGroupModel group(const QString& family, qint64 primary, QList<SubscriptionOptionModel> options,
                             bool vip = false)
{
    SubscriptionGroupModel model;
    model.family = family;
    model.primaryOptionId = primary;
    model.options = std::move(options);
    model.isVip = vip;
    return model;
}

// An option id of 0 names no period, so such a plan can be matched with a group only by its type.
UserPlanModel activePlan(qint64 type, qint64 optionId = 0)
{
    UserPlanModel plan;
    plan.state = 1;
    plan.type = type;
    plan.activePlanDetails.id = optionId;
    return plan;
}

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Holds everything the store points to and creates the store itself on first use. Helpers put data
// in through the services, as the app does, so the store is notified the normal way.
class BillingStoreTest : public ::testing::Test {
protected:
    BillingStoreTest()
    {
        LocalizationScope::instance().load(QLocale(QStringLiteral("en")));
        // The navigation service is given a plain object as overlay host. The "ready" property is
        // set before attaching it, so it is there from the start.
        host.setProperty("ready", true);
        navigation.attachOverlayHost(&host);
        navigation.setRouter(&router);
        // Starting on a known route lets tests tell whether the store navigated, and gives pop() a
        // page to return to.
        router.go(QStringLiteral("/home"));
        await(locale->init());
    }
    // The localization scope is one shared instance, so it is put back for the tests that run
    // after this one.
    ~BillingStoreTest() override { LocalizationScope::instance().reset(); }

    BillingStore& store()
    {
        // Created on first use, so a test can prepare the services before the store sees them.
        // After releaseStore() another call would build a new store.
        if (!m_store) {
            m_store = std::make_unique<BillingStore>(BillingStore::Collaborators{
                &service, &main.service, &users, locale.get(), &navigation, &timers, &frames});
        }
        return *m_store;
    }
    void releaseStore() { m_store.reset(); }

    void signIn() { await(users.init()); }
    // Needs signIn() first, because signed out the balance is not requested. The currency matters
    // too: the options query takes it from the balance.
    void withBalance(double amount, const QString& currency = QStringLiteral("EUR"))
    {
        UserBalanceModel balance;
        balance.amount = amount;
        balance.currency = currency;
        repository.balance.next = balance;
        await(service.fetchUserBalance());
    }
    // Replaces the whole list of groups, which makes a second call with other groups an update as
    // the store sees it.
    void withGroups(QList<SubscriptionGroupModel> groups)
    {
        repository.plans.next = PaginationModel<SubscriptionGroupModel>{0, 0, 0, std::move(groups)};
        await(service.fetchPlans(QStringLiteral("en")));
    }
    void withActivePlan(const UserPlanModel& plan)
    {
        // This sets a default action, so later reloads of the active plan, such as the one after a
        // purchase, return the same plan.
        ON_CALL(*billing.users.user, fetchActiveUserPlan()).WillByDefault(ReturnTask(Either<UserPlanModel>(plan)));
        await(users.fetchActivePlan());
    }
    // Lets the delayed options refresh run.
    void settleOptions() { timers.advance(BillingStore::optionsRefreshDelay); }
    QString snackBar() const { return navigation.snackBarMessage(); }
    // Expected messages are read from the loaded English texts instead of being repeated, so a
    // changed wording breaks no test.
    const AppLocalizations& en() const { return *AppLocalizations::of(); }

    FakeTimerService timers;
    FakeFrameScheduler frames;
    Router router{desktopRouteTable({})};
    NavigationService navigation{timers, &frames};
    QObject host;
    BillingHarness billing{navigation, timers};
    // The references are shortcuts into the harness and have to be declared after it.
    BillingService& service = billing.service;
    UserService& users = billing.users.service;
    tavix::testing::FakeBillingRepository& repository = *billing.repository;
    MainServiceHarness main{timers};
    FakeLocaleBackend localeBackend;
    std::shared_ptr<LocaleService> locale = localeBackend.makeService();

private:
    // Declared last and so destroyed first, while the services it points to still exist.
    std::unique_ptr<BillingStore> m_store;
};

// --- amount, options query and key

TEST_F(BillingStoreTest, RefillAmountParsesFiniteDecimalsOnly)
{
    struct Case {
        const char* text;
        double amount;
        bool invalid;
    };
    // Comma and dot both separate decimals, and a trailing dot is accepted. "4,99" is parsed but
    // lies below the minimum of 5, so the amount is kept and still marked invalid. Exponents,
    // "nan" and "inf" are accepted by many number parsers and have to give 0 here.
    const Case cases[] = {{"4,99", 4.99, true}, {"5", 5.0, false},  {"5,5", 5.5, false}, {"", 0, true},
                          {"nan", 0, true},     {"inf", 0, true},   {"1e3", 0, true},    {"12.", 12.0, false},
                          {"abc", 0, true},     {"10000", 10000, false}};
    for (const Case& c : cases) {
        store().validateAmountOfRefill(QString::fromLatin1(c.text));
        EXPECT_DOUBLE_EQ(store().refillAmount(), c.amount) << c.text;
        EXPECT_EQ(store().isRefillAmountInvalid(), c.invalid) << c.text;
        EXPECT_EQ(store().isRefillAmountValid(), !c.invalid) << c.text;
    }
    // Whole amounts keep one decimal, and others are written in their shortest form: 12 gives
    // "12.0" and 9.99 stays "9.99" without trailing digits of the binary value.
    const std::pair<double, const char*> texts[] = {{12, "12.0"}, {9.99, "9.99"}, {0.1, "0.1"}, {58.72, "58.72"}};
    for (const auto& [value, text] : texts) {
        EXPECT_EQ(BillingStore::amountText(value), QString::fromLatin1(text));
    }
}

TEST_F(BillingStoreTest, OptionsQueryFollowsCouponPlanAndAmount)
{
    signIn();
    struct Case {
        const char* name;
        double amount;
        QString currency;
        qint64 discount;  // 0: no accepted coupon
        qint64 planId;
        const char* query;
    };
    // A discount goes in as a reduced amount: 10% off 20 is 18.0. It also decides how a plan is
    // asked for: without a coupon by its id, with 50% off 10 by the amount 5.0. Below the minimum
    // of 5 the query is empty even with a plan, while exactly 5 is enough.
    const Case cases[] = {
        {"coupon of 10% on 20", 20, QStringLiteral("USD"), 10, 0, "{\"amount\":\"18.0\",\"currency\":\"USD\"}"},
        {"no balance currency", 20, QString(), 0, 0, "{\"amount\":\"20.0\",\"currency\":\"EUR\"}"},
        {"a plan by link", 5, QStringLiteral("EUR"), 0, 7, "{\"plan_id\":7}"},
        {"a coupon on a plan", 10, QStringLiteral("EUR"), 50, 7, "{\"amount\":\"5.0\",\"currency\":\"EUR\"}"},
        {"below the minimum", 4.99, QStringLiteral("EUR"), 0, 7, "{}"},
    };
    for (const Case& c : cases) {
        // The currency reaches the store through the balance. An empty one falls back to EUR.
        withBalance(1, c.currency);
        SubscriptionOptionModel plan = planOption(c.planId, 2, c.amount);
        if (c.planId != 0) {
            // With a plan given, the first argument can stay 0, because the amount comes from the
            // plan's price.
            store().openReplenish(0, plan);
        } else {
            // Opening the form also starts without the last case's coupon: the second case expects
            // the full 20.0 although the first had a discount accepted.
            store().openReplenish(c.amount);
        }
        if (c.discount != 0) {
            repository.coupon.next = CheckCouponModel{true, c.discount, {}};
            store().setCouponText(QStringLiteral("CODE"));
            Started<> check(store().checkCoupon());
            // The coupon check waits for this pause before it sends its request. Without advancing
            // the time, the query would still be built without the discount.
            timers.advance(BillingStore::requestPause);
        }
        EXPECT_EQ(compact(store()._paymentOptionsQueryParameters()), QString::fromLatin1(c.query)) << c.name;
    }
}

TEST_F(BillingStoreTest, OptionsRefreshWaitsHalfASecondAndRunsOncePerNewKey)
{
    signIn();
    store().validateAmountOfRefill(QStringLiteral("2"));
    store().validateAmountOfRefill(QStringLiteral("20"));
    // The pause runs from the first change and isn't restarted by later ones. 25 is typed at 400
    // ms and still goes out at 500 ms, with the amount read when the timer fires.
    timers.advance(400ms);
    store().validateAmountOfRefill(QStringLiteral("25"));
    EXPECT_TRUE(repository.optionQueries.isEmpty());
    timers.advance(100ms);
    ASSERT_EQ(repository.optionQueries.size(), 1);
    EXPECT_EQ(repository.optionQueries.first().first, QStringLiteral("en"));
    EXPECT_EQ(compact(repository.optionQueries.first().second), QStringLiteral("{\"amount\":\"25.0\",\"currency\":\"EUR\"}"));

    // Changed and changed back within the pause: the key is the one that ran.
    store().validateAmountOfRefill(QStringLiteral("30"));
    store().validateAmountOfRefill(QStringLiteral("25"));
    // The timer does fire, but the query it would send equals the last one sent, so no request
    // follows.
    settleOptions();
    EXPECT_EQ(repository.optionQueries.size(), 1);

    // Below the minimum: the list and the choice are emptied without a request.
    repository.options.next = QList<PaymentSystemModel>{paymentSystem("card", {paymentOption("card", "EUR")})};
    // 26 gives a new key and so a second request. The first system offered is chosen without a
    // tap.
    store().validateAmountOfRefill(QStringLiteral("26"));
    settleOptions();
    ASSERT_EQ(store().selectedPaymentSystem().name, QStringLiteral("card"));
    store().validateAmountOfRefill(QStringLiteral("3"));
    settleOptions();
    // The count still stands at two: the amount of 3 led to no request, only to an empty list and
    // no choice.
    EXPECT_EQ(repository.optionQueries.size(), 2);
    EXPECT_TRUE(store().paymentSystemList().isEmpty());
    EXPECT_EQ(store().selectedPaymentSystem(), BillingStore::emptyPaymentSystem());
    EXPECT_EQ(store().selectedPaymentOption(), BillingStore::emptyPaymentOption());
}

TEST_F(BillingStoreTest, RefreshedOptionsKeepTheChoiceOnlyWhereItStillExists)
{
    signIn();
    const PaymentSystemModel card = paymentSystem("card", {paymentOption("card", "EUR")});
    // Two options are needed so that the choice can be the second one. A fallback to the first is
    // then visible.
    const PaymentSystemModel crypto =
        paymentSystem("cryptomus", {paymentOption("usdt", "USDT"), paymentOption("btc", "BTC")});
    struct Case {
        const char* name;
        QList<PaymentSystemModel> refreshed;
        const char* system;
        const char* option;
        const char* currency;
    };
    // A choice is kept only if system, option and currency are all still offered. When btc comes
    // back as XBT, the system stays and its first option, usdt, is taken. When the system is gone,
    // the first system and its first option are.
    const Case cases[] = {
        {"same system and option", {card, crypto}, "cryptomus", "btc", "BTC"},
        {"system gone", {card}, "card", "card", "EUR"},
        {"option's currency changed", {card, paymentSystem("cryptomus", {paymentOption("usdt", "USDT"), paymentOption("btc", "XBT")})},
         "cryptomus", "usdt", "USDT"},
        {"nothing offered", {}, "", "", ""},
    };
    // The amount grows with every refresh, from 11 up to 18, because an unchanged amount would
    // give the same key and no request.
    int amount = 10;
    for (const Case& c : cases) {
        repository.options.next = QList<PaymentSystemModel>{card, crypto};
        store().validateAmountOfRefill(QString::number(++amount));
        settleOptions();
        // The refresh has just offered both systems again. The choice is moved to the second
        // system and its second option, neither of which a default would pick.
        store().selectPaymentSystemAndToggle(crypto);
        store().selectPaymentOption(crypto.options[1]);
        repository.options.next = c.refreshed;
        store().validateAmountOfRefill(QString::number(++amount));
        settleOptions();
        EXPECT_EQ(store().selectedPaymentSystem().name, QString::fromLatin1(c.system)) << c.name;
        EXPECT_EQ(store().selectedPaymentOption().name, QString::fromLatin1(c.option)) << c.name;
        EXPECT_EQ(store().selectedPaymentOption().currency, QString::fromLatin1(c.currency)) << c.name;
    }
}

TEST_F(BillingStoreTest, TappingASystemExpandsFoldsAndKeepsAnOptionThatBelongsToIt)
{
    const PaymentSystemModel card = paymentSystem("card", {paymentOption("card", "EUR")});
    const PaymentSystemModel crypto =
        paymentSystem("cryptomus", {paymentOption("usdt", "USDT"), paymentOption("btc", "BTC")});
    // The first tap selects the system, unfolds it and picks its first option.
    store().selectPaymentSystemAndToggle(crypto);
    EXPECT_EQ(store().expandedPaymentSystemName(), QStringLiteral("cryptomus"));
    EXPECT_EQ(store().selectedPaymentOption().name, QStringLiteral("usdt"));
    // Choosing the second option makes the next step meaningful: folding must not bring back the
    // first.
    store().selectPaymentOption(crypto.options[1]);

    store().selectPaymentSystemAndToggle(crypto);  // folds, keeps btc
    EXPECT_EQ(store().expandedPaymentSystemName(), QString());
    EXPECT_EQ(store().selectedPaymentOption().name, QStringLiteral("btc"));

    store().selectPaymentSystemAndToggle(card);  // another system: its first option
    EXPECT_EQ(store().expandedPaymentSystemName(), QStringLiteral("card"));
    EXPECT_EQ(store().selectedPaymentSystem().name, QStringLiteral("card"));
    EXPECT_EQ(store().selectedPaymentOption().name, QStringLiteral("card"));
}

TEST_F(BillingStoreTest, HistorySearchRunsOnceForTheLastTextTyped)
{
    signIn();
    // The text is set on the store and also passed to the search, so after its pause the search
    // can see whether the text has changed since.
    store().setSearchText(QStringLiteral("12"));
    Started<> first(store().handleBillingHistorySearch(QStringLiteral("12")));
    timers.advance(500ms);
    store().setSearchText(QStringLiteral("123"));
    Started<> second(store().handleBillingHistorySearch(QStringLiteral("123")));
    EXPECT_TRUE(store().isSearchingHistory());
    // One second after the first search began its pause is over, but the text is now "123", so it
    // sends nothing.
    timers.advance(500ms);
    EXPECT_TRUE(repository.historyQueries.isEmpty());
    // The second search has waited its full second by now and sends the only request. The flag
    // ends with it and not with the first.
    timers.advance(500ms);
    EXPECT_EQ(repository.historyQueries.size(), 1);
    EXPECT_FALSE(store().isSearchingHistory());
}

// --- top-up and payment link

TEST_F(BillingStoreTest, ReplenishOpensAnEmptyFormOrTheWaitingPlanAtItsFullPrice)
{
    signIn();
    // Without an amount or a waiting plan the form opens empty, and the result of an earlier
    // payment is cleared.
    store().openReplenish();
    EXPECT_EQ(router.location(), QStringLiteral("/select_payment_system"));
    EXPECT_EQ(store().refillAmountText(), QString());
    EXPECT_EQ(store().selectedPlanId(), 0);
    EXPECT_EQ(store().paymentResult(), std::nullopt);
    router.pop();

    // The plan costs 10 and the balance is 6.5, so the purchase below stops with 3.5 missing and
    // leaves the plan waiting.
    withBalance(6.5);
    withGroups({group("vip", 41, {planOption(41, 4, 10)}, true)});
    ServerCountryModel country;
    country.id = 9;
    store().setVipCountry(country);
    store().purchaseSubscriptionOption(service.subscriptionGroups().first(), planOption(41, 4, 10));
    ASSERT_DOUBLE_EQ(store().fewBalanceAmount(), 3.5);
    const int counter = store().refillRefreshCounter();

    // A payment link pays for the whole plan and not for the difference, so the form opens with
    // 10.0 although 3.5 is passed. Plan, type and country move from the waiting purchase into the
    // form.
    store().openReplenish(store().fewBalanceAmount());
    EXPECT_EQ(store().refillAmountText(), QStringLiteral("10.0"));
    EXPECT_EQ(store().refillAmount(), 10.0);
    EXPECT_EQ(store().selectedPlanId(), 41);
    EXPECT_EQ(store().pendingPlanType(), 4);
    EXPECT_EQ(store().pendingCountryId(), 9);
    // The counter goes up once for each opening, so a view can notice that the form's text was
    // replaced from outside.
    EXPECT_EQ(store().refillRefreshCounter(), counter + 1);
    // The form has taken the plan over. If it stayed waiting, the top-up prompt would appear
    // again.
    EXPECT_FALSE(store().pendingPlanOption().has_value());
    EXPECT_DOUBLE_EQ(store().fewBalanceAmount(), 0);
    // The page still receives the missing 3.5 as it was passed, together with the flag for going
    // back.
    const QVariantMap extra = router.matches().extra.toMap();
    EXPECT_EQ(extra.value(QStringLiteral("amount")).toDouble(), 3.5);
    EXPECT_TRUE(extra.value(QStringLiteral("isBack")).toBool());

    // Leaving the form resets it; so does a `go` that replaces the route.
    router.pop();
    EXPECT_EQ(store().refillAmountText(), QString());
    EXPECT_EQ(store().selectedPlanId(), 0);
    store().openReplenish(12);
    router.go(QStringLiteral("/home"));
    // The reset depends on the route being left and not on pop(), so replacing the route with go()
    // clears the amount too.
    EXPECT_EQ(store().refillAmount(), 0);
}

TEST_F(BillingStoreTest, PaymentBodiesForTopUpAndPlan)
{
    signIn();
    // The last option has an empty currency, which makes the body fall back to the option's name.
    repository.options.next = QList<PaymentSystemModel>{
        paymentSystem("card", {paymentOption("card", "EUR")}),
        paymentSystem("cryptomus", {paymentOption("usdt", "USDT"), paymentOption("ton", "")})};
    struct Case {
        const char* name;
        int system;
        int option;
        bool plan;
        bool coupon;
        const char* body;
    };
    // A card sends its method name as system and currency, a crypto option its currency, or its
    // name if there is none. A top-up keeps the full 20 and adds the coupon only as a code,
    // leaving the discount to the server. A plan sends its id and type and no amount.
    const Case cases[] = {
        {"card top-up", 0, 0, false, false,
         "{\"amount\":20,\"currency\":\"EUR\",\"pay_from_balance\":false,\"pay_method\":\"card\","
         "\"payment_system\":\"card\",\"platform\":\"windows\",\"privacy_policy\":true,\"selected_option\":\"card|card\","
         "\"to_currency\":\"card\",\"user_terms\":true}"},
        {"crypto currency", 1, 0, false, true,
         "{\"amount\":20,\"coupon_code\":\"WELCOME10\",\"currency\":\"EUR\",\"pay_from_balance\":false,"
         "\"pay_method\":\"cryptomus\",\"payment_system\":\"USDT\",\"platform\":\"windows\",\"privacy_policy\":true,"
         "\"selected_option\":\"cryptomus|USDT\",\"to_currency\":\"USDT\",\"user_terms\":true}"},
        {"crypto without currency", 1, 1, true, false,
         "{\"pay_method\":\"cryptomus\",\"payment_system\":\"ton\",\"plan_id\":7,\"plan_type\":2,"
         "\"platform\":\"windows\",\"to_currency\":\"ton\"}"},
        {"plan with coupon", 0, 0, true, true,
         "{\"coupon_code\":\"WELCOME10\",\"pay_method\":\"card\",\"payment_system\":\"card\",\"plan_id\":7,"
         "\"plan_type\":2,\"platform\":\"windows\",\"to_currency\":\"card\"}"},
    };
    for (const Case& c : cases) {
        if (c.plan) {
            store().openReplenish(0, planOption(7, 2, 20));
        } else {
            store().openReplenish(20);
        }
        if (c.coupon) {
            repository.coupon.next = CheckCouponModel{true, 10, {}};
            store().setCouponText(QStringLiteral("WELCOME10"));
            Started<> check(store().checkCoupon());
            timers.advance(BillingStore::requestPause);
        }
        // The options have to arrive before the list is read below, and the refresh picks a
        // default that the two selections then replace.
        settleOptions();
        const PaymentSystemModel system = store().paymentSystemList().at(c.system);
        store().selectPaymentSystemAndToggle(system);
        store().selectPaymentOption(system.options.at(c.option));
        Started<> pay(store().fetchPaymentUrl());
        // The flag has to be set already during the pause, before the request goes out, so that
        // the button can't be used twice.
        EXPECT_TRUE(store().isLoadingRefill()) << c.name;
        timers.advance(BillingStore::requestPause);
        ASSERT_TRUE(pay.done()) << c.name;
        EXPECT_FALSE(store().isLoadingRefill()) << c.name;
        // Plans and top-ups go to different repository calls, so the list to look at depends on
        // the case.
        const auto& sent = c.plan ? repository.planLinks : repository.topUps;
        ASSERT_FALSE(sent.isEmpty()) << c.name;
        EXPECT_EQ(compact(sent.last().body), QString::fromLatin1(c.body)) << c.name;
        // Leaving the form resets it, so neither plan nor coupon reaches the next case.
        router.pop();
    }
}

TEST_F(BillingStoreTest, RefillStopsWithoutAPaymentMethodAndCouponOutcomesShow)
{
    signIn();
    store().openReplenish(20);
    // The repository offers no options here. The refill refreshes them first, finds nothing to pay
    // with and stops before any payment request.
    Started<> refill(store().processRefill());
    timers.advance(BillingStore::optionsRefreshDelay);
    ASSERT_TRUE(refill.done());
    EXPECT_EQ(snackBar(), en().paymentMethodRequired());
    EXPECT_FALSE(store().isLoadingRefill());
    EXPECT_TRUE(repository.topUps.isEmpty());

    // Refused: the field empties, the earlier state stays. Failed: the text stays.
    store().setCouponText(QStringLiteral("OLD5"));
    // Text in the coupon field changes what the main button does: the next processRefill() checks
    // the code and doesn't pay.
    EXPECT_TRUE(store().shouldApplyCoupon());
    repository.coupon.next = CheckCouponModel{false, 0, QStringLiteral("expired")};
    Started<> refused(store().processRefill());
    timers.advance(BillingStore::requestPause);
    EXPECT_EQ(snackBar(), en().invalidCoupon());
    EXPECT_EQ(store().couponText(), QString());
    EXPECT_FALSE(store().couponCheck().canApply);
    store().setCouponText(QStringLiteral("WELCOME10"));
    // Unlike a refusal, a lost connection says nothing about the code, so the text stays and can
    // be sent again without typing.
    repository.coupon.next = failure(RemoteException(RemoteExceptionKind::noInternet));
    Started<> failed(store().checkCoupon());
    timers.advance(BillingStore::requestPause);
    EXPECT_EQ(store().couponText(), QStringLiteral("WELCOME10"));
    EXPECT_FALSE(store().isLoadingRefill());
    repository.coupon.next = CheckCouponModel{true, 10, {}};
    Started<> accepted(store().checkCoupon());
    timers.advance(BillingStore::requestPause);
    // Once accepted, the code moves from the field to the applied coupon. The field is empty, so
    // the next press of the main button goes on to the payment.
    EXPECT_EQ(store().appliedCouponCode(), QStringLiteral("WELCOME10"));
    EXPECT_EQ(store().couponText(), QString());
    EXPECT_FALSE(store().shouldApplyCoupon());
}

TEST_F(BillingStoreTest, OnlyHttpsPaymentPagesOpen)
{
    signIn();
    FundBalanceModel link;
    link.invoiceUUID = QStringLiteral("u-1");
    // The address is checked before anything is remembered. A refused page leaves no pending
    // invoice that a later return would ask about.
    link.action = QStringLiteral("http://pay.example/u-1");
    await(store().openPaymentUrl(link));
    EXPECT_EQ(snackBar(), en().paymentPageOpenFailed());
    EXPECT_EQ(store().pendingInvoiceUuid(), QString());
    EXPECT_FALSE(store().isCheckingPayment());

    link.action = QStringLiteral("https://pay.example/u-1");
    await(store().openPaymentUrl(link));
    EXPECT_EQ(store().pendingInvoiceUuid(), QStringLiteral("u-1"));
    // The checking flag starts with the opening of the page and ends with the first answer about
    // the invoice.
    EXPECT_TRUE(store().isCheckingPayment());
}

TEST_F(BillingStoreTest, EachReturnChecksThePendingInvoiceOnceUntilItIsSettled)
{
    // The app also returns to the foreground without a payment running, so this call has to be
    // harmless with no invoice.
    await(store().checkPendingExternalPayment());
    EXPECT_EQ(repository.status.calls, 0);  // nothing pending

    signIn();
    FundBalanceModel link;
    link.invoiceUUID = QStringLiteral("u-1");
    link.action = QStringLiteral("https://pay.example/u-1");
    await(store().openPaymentUrl(link));

    PaginationModel<BillingInfoModel> page{0, 0, 0, {BillingInfoModel{}}};
    page.items[0].state = StateInvoicePayment::pending;
    repository.status.next = page;
    // Holding the reply keeps the first check running while the second starts, so the second has
    // to join it.
    repository.status.hold = true;
    Started<> first(store().checkPendingExternalPayment());
    Started<> second(store().checkPendingExternalPayment());
    EXPECT_EQ(repository.status.calls, 1);
    // The filter is itself JSON inside a JSON string, hence the doubled escapes around the uuid.
    EXPECT_EQ(compact(repository.statusQueries.first()), QStringLiteral("{\"where\":\"{\\\"uuid\\\":\\\"u-1\\\"}\"}"));
    repository.status.release(page);
    EXPECT_EQ(store().paymentResult(), StateInvoicePayment::pending);
    EXPECT_FALSE(store().isCheckingPayment());
    repository.status.hold = false;

    struct Case {
        StateInvoicePayment state;
        bool remembered;
        bool formReset;
    };
    // Paid and closed are final and forget the invoice. Pending and unknown keep it, since a later
    // check may find it settled. The form is kept while pending, so the user can go on with it,
    // and after paid, where it is left for the way home.
    const Case cases[] = {{StateInvoicePayment::pending, true, false},
                          {StateInvoicePayment::unknown, true, true},
                          {StateInvoicePayment::closed, false, true},
                          {StateInvoicePayment::paid, false, false}};
    for (const Case& c : cases) {
        // The page is opened again for each case, because a final state in the last one has
        // forgotten the invoice.
        await(store().openPaymentUrl(link));
        // The text gives the form something to lose, so that a reset can be seen.
        store().setRefillAmountText(QStringLiteral("20"));
        page.items[0].state = c.state;
        // Unknown is not sent by the server here. It results from a page without invoices, so that
        // case needs an empty reply.
        repository.status.next = c.state == StateInvoicePayment::unknown
                                     ? Either<PaginationModel<BillingInfoModel>>(PaginationModel<BillingInfoModel>{})
                                     : Either<PaginationModel<BillingInfoModel>>(page);
        const int before = repository.status.calls;
        await(store().checkPendingExternalPayment());
        EXPECT_EQ(store().paymentResult(), c.state);
        await(store().checkPendingExternalPayment());
        // The first check asks in each case. The second asks only if the invoice is still
        // remembered, which makes two requests instead of one.
        EXPECT_EQ(repository.status.calls - before, c.remembered ? 2 : 1) << int(c.state);
        EXPECT_EQ(store().refillAmountText().isEmpty(), c.formReset) << int(c.state);
    }
}

TEST_F(BillingStoreTest, NoInvoiceIsCheckedWhileSignedOut)
{
    signIn();
    FundBalanceModel link;
    link.invoiceUUID = QStringLiteral("u-1");
    link.action = QStringLiteral("https://pay.example/u-1");
    await(store().openPaymentUrl(link));
    // The invoice belonged to the account that signed out, so the return to the app must not ask
    // about it.
    await(users.logout());
    await(store().checkPendingExternalPayment());
    EXPECT_EQ(repository.status.calls, 0);
}

TEST_F(BillingStoreTest, OnMainReloadsBillingGoesHomeAndThanksForAPlanAfterTheFrame)
{
    signIn();
    // The plan has to be in the form when the home screen opens, because the thanks for a plan
    // depend on it.
    store().openReplenish(0, planOption(7, 2, 20));
    const int balanceCalls = repository.balance.calls;
    await(store().openHomeScreen());
    // The counter is compared with its earlier value, as the number of loads before this point
    // doesn't matter here.
    EXPECT_EQ(repository.balance.calls, balanceCalls + 1);
    EXPECT_EQ(store().paymentResult(), std::nullopt);
    EXPECT_EQ(main.service.navigationOpenBlock(), SidebarItems::home);
    EXPECT_EQ(router.location(), QStringLiteral("/home"));
    EXPECT_TRUE(router.matches().extra.toMap().value(QStringLiteral("isNotBackground")).toBool());
    // The message waits for the next frame, so it is shown over the home page and not over the
    // page being left.
    EXPECT_FALSE(navigation.snackBarVisible());
    frames.frame();
    EXPECT_EQ(snackBar(), en().successChangePlan());
    EXPECT_TRUE(navigation.snackBarShowCloseButton());
    EXPECT_FALSE(navigation.snackBarIsError());
}

// --- plan groups and purchase

TEST_F(BillingStoreTest, GroupsAreFilteredSortedAndKeepTheirChosenPeriod)
{
    signIn();
    // The second period belongs to the same group, so an active plan with id 2 has to be found
    // among all options and not only by the primary one.
    const SubscriptionGroupModel nine = group("premium", 1, {planOption(1, 2, 9), planOption(2, 2, 50)});
    // No option has the type of the account's fallback free plan (1): no group holds the plan.
    const SubscriptionGroupModel five = group("basic", 3, {planOption(3, 3, 5)});
    // The blanks and the capital in the name are deliberate: the group still has to disappear once
    // a Pro plan is active.
    const SubscriptionGroupModel free = group(" Free ", 4, {planOption(4, 0, 0)});
    const SubscriptionGroupModel empty = group("empty", 0, {});
    withGroups({empty, nine, five, free});
    auto families = [this]() {
        QStringList names;
        for (const SubscriptionGroupModel& g : store().subscriptionGroups()) {
            names << g.family;
        }
        return names;
    };
    // The groups come in the order of their prices, 0, 5 and 9, and the one without options goes
    // last.
    EXPECT_EQ(families(), (QStringList{" Free ", "basic", "premium", "empty"}));

    withActivePlan(activePlan(2, 2));  // holds the premium group's second period, and is Pro
    // The group that holds the active plan moves to the front, ahead of the cheaper one, and the
    // free group is no longer listed.
    EXPECT_EQ(families(), (QStringList{"premium", "basic", "empty"}));
    EXPECT_EQ(store().currentMainPlanId(), 2);
    // The value is looked up by the group's primary id, 1. The active period 2 is preselected in
    // place of the primary one.
    EXPECT_EQ(store().selectedOptionByGroup().value(1).id, 2);

    withActivePlan(activePlan(1, 0));  // a free plan: the free group is listed again
    EXPECT_TRUE(families().contains(QStringLiteral(" Free ")));

    // A choice survives an update while its period exists; a removed primary falls back to the first.
    store().selectSubscriptionOption(nine, nine.options[1]);
    // The group still names 3 as its primary option, but only 30 and 31 are left. The key stays 3,
    // and the choice falls to the first option, 30.
    const SubscriptionGroupModel withoutPrimary = group("basic", 3, {planOption(30, 2, 5), planOption(31, 2, 6)});
    withGroups({nine, withoutPrimary});
    EXPECT_EQ(store().selectedOptionByGroup().value(1).id, 2);
    EXPECT_EQ(store().selectedOptionByGroup().value(3).id, 30);
    store().resetSelectedSubscriptionOptions();
    // The reset drops the user's choice, so the group shows its primary period again.
    EXPECT_EQ(store().selectedOptionByGroup().value(1).id, 1);
}

TEST_F(BillingStoreTest, PurchaseFromTheBalanceOrAPendingTopUp)
{
    signIn();
    withBalance(10);
    // The prices lie on both sides of the limit: 10 can be paid from a balance of 10, while 10.01
    // can't.
    const SubscriptionGroupModel pro = group("premium", 1, {planOption(1, 2, 10), planOption(2, 2, 10.01)});
    withGroups({pro});
    repository.newPlan.next = true;

    store().purchaseSubscriptionOption(pro, pro.options[1]);
    // Compared with a tolerance, because 10.01 - 10 isn't exactly 0.01 in floating point.
    EXPECT_NEAR(store().fewBalanceAmount(), 0.01, 1e-9);
    EXPECT_TRUE(repository.newPlans.isEmpty());
    store().cancelPendingPlanPurchase();
    EXPECT_EQ(store().fewBalanceAmount(), 0);
    EXPECT_FALSE(store().pendingPlanOption().has_value());

    SubscriptionOptionModel inactive = pro.options[0];
    inactive.active = false;
    // The balance would be enough, so it is the inactive flag alone that stops this purchase.
    store().purchaseSubscriptionOption(pro, inactive);
    EXPECT_TRUE(repository.newPlans.isEmpty());

    // Counts balance requests. The reload after a purchase is recognised by this number going up.
    const int planCalls = repository.balance.calls;
    store().purchaseSubscriptionOption(pro, pro.options[0]);
    // The fake answers at once, so the whole purchase, with its reload and its message, has
    // finished by the time the call returns.
    ASSERT_EQ(repository.newPlans.size(), 1);
    EXPECT_EQ(snackBar(), en().successChangePlan());
    EXPECT_EQ(repository.balance.calls, planCalls + 1);
    EXPECT_FALSE(store().isPurchasingPlan());

    repository.newPlan.next = false;  // nothing changed: thanked, nothing reloaded
    // The earlier thanks have the same text. Hiding them makes sure the next check sees a newly
    // shown message.
    navigation.hideSnackBar();
    store().purchaseSubscriptionOption(pro, pro.options[0]);
    EXPECT_EQ(snackBar(), en().successChangePlan());
    EXPECT_EQ(repository.balance.calls, planCalls + 1);

    repository.newPlan.next = failure(RemoteException(RemoteExceptionKind::serverDefined, 500));
    store().purchaseSubscriptionOption(pro, pro.options[0]);
    // A failure shows the purchase error in place of the thanks, and the flag has to end here too,
    // or the overlay would block the page.
    EXPECT_EQ(snackBar(), en().errorBuyTermMessage());
    EXPECT_FALSE(store().isPurchasingPlan());
}

TEST_F(BillingStoreTest, AFailedReloadAfterAPurchaseStillEndsThePurchase)
{
    signIn();
    withBalance(10);
    const SubscriptionGroupModel pro = group("premium", 1, {planOption(1, 2, 10)});
    withGroups({pro});
    repository.newPlan.next = true;
    // The purchase itself succeeds, and only the reload of the active plan after it fails. That
    // failure must leave neither the flag nor the waiting plan behind.
    ON_CALL(*billing.users.user, fetchActiveUserPlan())
        .WillByDefault(ReturnTask(Either<UserPlanModel>(failure(RemoteException(RemoteExceptionKind::serverDefined, 500)))));
    store().purchaseSubscriptionOption(pro, pro.options[0]);
    EXPECT_FALSE(store().isPurchasingPlan());
    EXPECT_FALSE(store().pendingPlanOption().has_value());
}

TEST_F(BillingStoreTest, VipNeedsACountryWhichTheSettingsEntryClears)
{
    signIn();
    withBalance(100);
    const SubscriptionGroupModel vip = group("vip", 5, {planOption(5, 4, 20)}, true);
    withGroups({vip});
    repository.newPlan.next = true;
    // The balance of 100 covers the price of 20, so the missing country is the only reason to
    // stop.
    store().purchaseSubscriptionOption(vip, vip.options[0]);
    EXPECT_TRUE(store().isVipCountryMissing());
    EXPECT_TRUE(repository.newPlans.isEmpty());

    ServerCountryModel country;
    country.id = 12;
    store().setVipCountry(country);
    // Choosing a country clears the warning without another purchase attempt.
    EXPECT_FALSE(store().isVipCountryMissing());
    store().purchaseSubscriptionOption(vip, vip.options[0]);
    ASSERT_EQ(repository.newPlans.size(), 1);
    EXPECT_EQ(compact(repository.newPlans[0].body),
              QStringLiteral("{\"add_data\":{\"country_id\":12},\"plan_id\":5,\"plan_type\":4}"));
    // VIP plans are confirmed with a text of their own, not the one for a changed plan.
    EXPECT_EQ(snackBar(), en().successBuyVipServer());
    // The thanks stay twenty seconds.
    timers.advance(19s);
    EXPECT_TRUE(navigation.snackBarVisible());
    timers.advance(1s);
    EXPECT_FALSE(navigation.snackBarVisible());

    // Entering this settings block drops the country, so a choice made earlier isn't silently used
    // for a later purchase.
    main.service.setNavigationBlock(SidebarItems::settings, 2);
    EXPECT_FALSE(store().isVipCountrySelected());
}

TEST_F(BillingStoreTest, AReplacedStoreLetsItsWaitingWorkGo)
{
    signIn();
    store().setSearchText(QStringLiteral("1"));
    Started<> search(store().handleBillingHistorySearch(QStringLiteral("1")));
    store().validateAmountOfRefill(QStringLiteral("20"));
    // Two pieces of work are waiting at this moment, the search and the options refresh. Both have
    // to notice that their store is gone.
    releaseStore();
    timers.advance(2s);
    // The search task still has to finish, because whoever awaits it would otherwise wait for
    // good. It ends without sending a request.
    EXPECT_TRUE(search.done());
    EXPECT_TRUE(repository.historyQueries.isEmpty());
    EXPECT_TRUE(repository.optionQueries.isEmpty());
}

// --- the pages over the store

// The billing pages in the main shell's scope over a real store: what they show in the store's
// edge states and what a tap asks of it.
class BillingPagesTest : public BillingStoreTest {
protected:
    BillingPagesTest()
    {
        // The form factor is set before any page is loaded. The provider below calls store() when
        // asked, so the store is still created on first use.
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        scope.provide(ScopedProvider{QStringLiteral("billingStore"), [this](RouteScope&) { return &store(); }, {}, false});
    }
    // The page's bindings read the scope and the store, so the page is removed while both still
    // exist.
    ~BillingPagesTest() override { view.clear(); }

    QQuickItem* show(const QByteArray& page, const QVariantMap& parameters = {})
    {
        // The page gets its store through the shell scope, as in the app, and its route parameters
        // as a plain map.
        return view.show(page, {{QStringLiteral("shell"), QVariant::fromValue<QObject*>(&scope)},
                                {QStringLiteral("parameters"), parameters}});
    }
    // Texts drawn inside an item, in the order of its children.
    static QStringList textsIn(QQuickItem* item)
    {
        QStringList texts;
        for (QQuickItem* child : item->findChildren<QQuickItem*>()) {
            const QVariant text = child->property("text");
            // The filter takes visible text elements only. Other items, such as buttons, may have
            // a text property too and would make a label appear twice.
            if (child->isVisible() && text.isValid() && !text.toString().isEmpty() && child->inherits("QQuickText")) {
                texts << text.toString();
            }
        }
        return texts;
    }
    void type(const QString& field, const QString& text)
    {
        // The click only focuses the field and doesn't empty it, so a second call goes on with the
        // text that is there. Keys are sent one by one, which lets the field accept or refuse each
        // character.
        view.click(field);
        for (const QChar c : text) {
            QTest::keyClick(&view.window(), c.toLatin1());
        }
        view.settle();
    }
    bool above(const QString& upper, const QString& lower) const
    {
        QQuickItem* a = view.item(upper);
        QQuickItem* b = view.item(lower);
        // Compares the lower edge of the one with the upper edge of the other in scene
        // coordinates, so the items may have different parents. Touching edges count as above, and
        // a missing item gives false.
        return a && b && a->mapToScene({0, a->height()}).y() <= b->mapToScene({0, 0}).y();
    }

    // Declared before the view, so the view and the page in it are destroyed first.
    RouteScope scope{QStringLiteral("main")};
    QmlPageHost view;
};

TEST_F(BillingPagesTest, VipOnlyListFollowsAReplacedGroupAtTheSameCount)
{
    signIn();
    withGroups({group("vip", 5, {planOption(5, 4, 20)}, true), group("basic", 3, {planOption(3, 3, 5)})});
    ASSERT_NE(show("SubscriptionsListPage {}", {{QStringLiteral("showVipOnly"), true}}), nullptr);
    // The cards are named after the primary option's id, so plan_5 is the VIP group and plan_3 the
    // basic one.
    EXPECT_TRUE(view.shown("plan_5"));
    EXPECT_FALSE(view.shown("plan_3"));
    EXPECT_FALSE(view.shown("subscriptionsEmpty"));

    // Still two groups, the VIP one replaced by a group that is not VIP: nothing to list.
    withGroups({group("vip", 6, {planOption(6, 4, 20)}, false), group("basic", 3, {planOption(3, 3, 5)})});
    view.settle();
    // The number of groups is still two, so a list that watched only the count would go on showing
    // the old card.
    EXPECT_FALSE(view.shown("plan_5"));
    // The new group's option still has type 4. The group's isVip flag decides, so it must not be
    // listed.
    EXPECT_FALSE(view.shown("plan_6"));
    EXPECT_TRUE(view.shown("subscriptionsEmpty"));

    withGroups({group("vip", 5, {planOption(5, 4, 20)}, true), group("basic", 3, {planOption(3, 3, 5)})});
    view.settle();
    EXPECT_TRUE(view.shown("plan_5"));
    EXPECT_FALSE(view.shown("subscriptionsEmpty"));
}

TEST_F(BillingPagesTest, TheHintSitsUnderTheFirstCardOnlyInTheFullListOfSeveralGroups)
{
    // The hint needs both conditions, the full list and more than one group. The third case has
    // two groups and still shows none, because the list is limited to VIP.
    const struct {
        const char* name;
        bool vipOnly;
        QList<SubscriptionGroupModel> groups;
        bool hint;
    } cases[] = {
        {"two groups", false, {group("basic", 3, {planOption(3, 3, 5)}), group("premium", 6, {planOption(6, 2, 9)})}, true},
        {"one group", false, {group("basic", 3, {planOption(3, 3, 5)})}, false},
        {"two VIP groups, VIP only", true,
         {group("vip", 5, {planOption(5, 4, 20)}, true), group("vip", 7, {planOption(7, 4, 30)}, true)}, false},
    };
    signIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        withGroups(c.groups);
        ASSERT_NE(show("SubscriptionsListPage {}", {{QStringLiteral("showVipOnly"), c.vipOnly}}), nullptr);
        EXPECT_EQ(view.shown("changePlanHint"), c.hint);
        if (c.hint) {
            // The ids are read from the store because it sorts the groups: here basic at 5 comes
            // before premium at 9. The hint has to lie between these two cards.
            const QString first = QStringLiteral("plan_%1").arg(store().subscriptionGroups()[0].primaryOptionId);
            const QString second = QStringLiteral("plan_%1").arg(store().subscriptionGroups()[1].primaryOptionId);
            EXPECT_TRUE(above(first, QStringLiteral("changePlanHint")));
            EXPECT_TRUE(above(QStringLiteral("changePlanHint"), second));
        }
    }
}

TEST_F(BillingPagesTest, CardsOfTheCurrentPlanAFreePeriodAndAGroupWithoutPeriods)
{
    signIn();
    withBalance(100);
    // The price is per month: 5 for 12 months makes the 60,00 EUR expected below. fakePrice is the
    // higher price to strike through.
    SubscriptionOptionModel yearly = planOption(12, 2, 5);
    yearly.duration = 12;
    yearly.fakePrice = 72;
    SubscriptionOptionModel monthly = planOption(11, 2, 6);
    monthly.duration = 1;
    // The duration is left unset, which the period cell shows as "∞".
    SubscriptionOptionModel lifetime = planOption(13, 2, 50);
    SubscriptionGroupModel pro = group("premium", 12, {monthly, yearly, lifetime});
    pro.currency = QStringLiteral("EUR");
    SubscriptionOptionModel free = planOption(21, 1, 0);
    free.duration = 1;
    withGroups({pro, group("basic", 21, {free}), group("empty", 30, {})});
    // Makes period 12 the current one. It is also the group's primary period, so the card opens on
    // it.
    withActivePlan(activePlan(2, 12));
    repository.newPlan.next = true;
    ASSERT_NE(show("SubscriptionsListPage {}"), nullptr);
    view.screenshot(QStringLiteral("billing_plans_view"));

    // The current period: a disabled "Current tariff" that buys nothing.
    EXPECT_EQ(view.item(QStringLiteral("planBuy_12"))->property("title").toString(), en().currentTariff());
    // The click lands on a disabled button, so no purchase may be sent although the balance would
    // cover it.
    view.click(QStringLiteral("planBuy_12"));
    EXPECT_TRUE(repository.newPlans.isEmpty());
    EXPECT_EQ(textsIn(view.item(QStringLiteral("planPrice"))), (QStringList{"5,00 ", "EUR", "60,00 EUR for 12 months"}));

    // Three cells of equal width, "∞" for no duration; a tap chooses the period.
    QList<QQuickItem*> cells;
    for (qint64 id : {11, 12, 13}) {
        cells << view.item(QStringLiteral("subscription_duration_%1").arg(id));
        ASSERT_NE(cells.last(), nullptr);
    }
    // The three labels differ in length, so equal widths show that the cells share the row evenly
    // instead of fitting their text.
    EXPECT_EQ(cells[0]->width(), cells[1]->width());
    EXPECT_EQ(cells[1]->width(), cells[2]->width());
    EXPECT_EQ(textsIn(cells[2]), QStringList{QStringLiteral("∞")});
    view.click(cells[0]);
    // The group is still looked up by its primary id, 12, while the chosen period is now 11. The
    // buy button takes its name from the chosen period.
    EXPECT_EQ(store().selectedOptionByGroup().value(12).id, 11);
    EXPECT_EQ(view.item(QStringLiteral("planBuy_11"))->property("title").toString(), en().buyButtonTitle());
    EXPECT_FALSE(view.shown("planPeriodPrice"));  // no struck-through price, no period line

    // A free period reads "Switch"; a group without periods shows no card.
    EXPECT_EQ(view.item(QStringLiteral("planBuy_21"))->property("title").toString(), en().changeFreePlan());
    EXPECT_FALSE(view.shown("plan_30"));
}

TEST_F(BillingPagesTest, PlaceholdersWhileLoadingAndTheOverlayTakesTheSecondTap)
{
    signIn();
    withBalance(100);
    // With the plans held, init stays in its loading phase, so the page is first drawn before any
    // group is known.
    repository.plans.hold = true;
    Started<> loading(service.init(QStringLiteral("en")));
    ASSERT_NE(show("SubscriptionsListPage {}"), nullptr);
    EXPECT_TRUE(view.shown("subscriptionsShimmer"));
    // Placeholders and the empty notice must not show together: while loading, it isn't known yet
    // whether there is anything to list.
    EXPECT_FALSE(view.shown("subscriptionsEmpty"));
    repository.plans.release(PaginationModel<SubscriptionGroupModel>{0, 0, 0, {group("premium", 6, {planOption(6, 2, 9)})}});
    view.settle();
    EXPECT_TRUE(loading.done());
    EXPECT_FALSE(view.shown("subscriptionsShimmer"));
    ASSERT_TRUE(view.shown("plan_6"));

    repository.newPlan.hold = true;
    view.click(QStringLiteral("planBuy_6"));
    EXPECT_TRUE(view.shown("purchaseOverlay"));
    // The overlay covers the button while the purchase runs and takes this click, so the
    // repository still has one request.
    view.click(QStringLiteral("planBuy_6"));
    EXPECT_EQ(repository.newPlans.size(), 1);
    repository.newPlan.release(true);
    view.settle();
    EXPECT_FALSE(view.shown("purchaseOverlay"));
    EXPECT_EQ(snackBar(), en().successChangePlan());
}

TEST_F(BillingPagesTest, TheReplenishPromptCancelsOrOpensTheFormForThePlan)
{
    signIn();
    withBalance(5);
    withGroups({group("premium", 6, {planOption(6, 2, 20)})});
    ASSERT_NE(show("SubscriptionsListPage {}"), nullptr);
    EXPECT_FALSE(view.shown("replenishPrompt"));
    // The balance of 5 is short of the price of 20, so the button leads to the prompt and not to a
    // purchase.
    view.click(QStringLiteral("planBuy_6"));
    ASSERT_TRUE(view.shown("replenishPrompt"));
    view.screenshot(QStringLiteral("billing_replenish_prompt_view"));
    view.click(QStringLiteral("alertCancel"));
    EXPECT_FALSE(view.shown("replenishPrompt"));
    // Cancelling has to clear the shortfall in the store as well, since the prompt appears for as
    // long as there is one.
    EXPECT_EQ(store().fewBalanceAmount(), 0);

    view.click(QStringLiteral("planBuy_6"));
    view.click(QStringLiteral("alertConfirm"));
    EXPECT_EQ(router.location(), QStringLiteral("/select_payment_system"));
    // The form asks for the plan's full 20, not for the missing 15.
    EXPECT_EQ(store().refillAmount(), 20);
    EXPECT_EQ(store().selectedPlanId(), 6);
    EXPECT_TRUE(repository.newPlans.isEmpty());
}

TEST_F(BillingPagesTest, BalanceWithoutHistoryThenRowsPlaceholdersAndAnEmptySearch)
{
    // Dates are shown in local time. With UTC set, an invoice created at 10:00Z reads 10:00 on any
    // machine, and the variable is removed again at the end.
    qputenv("TZ", "UTC");
    signIn();
    // The blank after the currency is there to be trimmed, and the amount is large enough to need
    // a thousands separator, which is a non-breaking space.
    withBalance(1234.5, QStringLiteral("usd "));
    repository.history.next = PaginationModel<BillingInfoModel>{};
    await(service.fetchBillingInfo());
    ASSERT_NE(show("BalanceScreen {}"), nullptr);
    EXPECT_EQ(textsIn(view.item(QStringLiteral("balanceHeader"))),
              (QStringList{en().yourBalance(), QStringLiteral("1\u00A0234,50"), QStringLiteral("usd")}));
    EXPECT_TRUE(view.shown("balanceHistoryEmpty"));
    // Without any invoice there is nothing to search, so the field is hidden too.
    EXPECT_FALSE(view.shown("searchPayment"));

    BillingInfoModel invoice;
    invoice.id = 42;
    invoice.created = QStringLiteral("2024-03-01T10:00:00Z");
    invoice.price = 5;
    invoice.currency = QStringLiteral("EUR");
    repository.history.next = PaginationModel<BillingInfoModel>{0, 0, 1, {invoice}};
    await(service.fetchBillingInfo());
    view.settle();
    EXPECT_FALSE(view.shown("balanceHistoryEmpty"));
    ASSERT_TRUE(view.shown("invoice_42"));
    // The texts come in drawing order: the id, the label, the date and the amount with a decimal
    // comma.
    EXPECT_EQ(textsIn(view.item(QStringLiteral("invoice_42"))),
              (QStringList{"ID 42", en().sum(), "01.03.2024 10:00", "5,00 EUR"}));
    view.screenshot(QStringLiteral("billing_balance_view"));

    // Typing waits, then searches: ten placeholders instead of the rows until the answer.
    repository.history.next = PaginationModel<BillingInfoModel>{};
    type(QStringLiteral("searchPayment"), QStringLiteral("9"));
    EXPECT_TRUE(store().isSearchingHistory());
    EXPECT_TRUE(view.shown("balanceHistoryShimmer"));
    EXPECT_EQ(view.item(QStringLiteral("balanceHistoryShimmer"))->property("count").toInt(), 10);
    EXPECT_FALSE(view.shown("invoice_42"));
    // Longer than the search's pause, so the request goes out and is answered with an empty page.
    timers.advance(2s);
    view.settle();
    EXPECT_FALSE(view.shown("balanceHistoryShimmer"));
    EXPECT_TRUE(view.shown("balanceSearchEmpty"));
    // An empty search result is not an empty history: the field has to stay, or the user couldn't
    // change the text that found nothing.
    EXPECT_TRUE(view.shown("searchPayment"));
    EXPECT_EQ(store().searchText(), QStringLiteral("9"));
    qunsetenv("TZ");
}

TEST_F(BillingPagesTest, TheAmountFieldKeepsWhatWasTypedWhenAnEditBreaksThePattern)
{
    signIn();
    withBalance(10, QStringLiteral("EUR"));
    ASSERT_NE(show("SelectPaymentSystemView {}"), nullptr);
    EXPECT_TRUE(view.shown("refillAmountEuro"));
    EXPECT_TRUE(view.shown("refillAmountTooSmall"));  // nothing typed yet: no systems, no field error

    type(QStringLiteral("refillAmount"), QStringLiteral("12,5"));
    EXPECT_EQ(store().refillAmountText(), QStringLiteral("12,5"));
    // Typing goes on after "12,5", so the 7 becomes the second decimal and is accepted.
    type(QStringLiteral("refillAmount"), QStringLiteral("7"));
    type(QStringLiteral("refillAmount"), QStringLiteral("9"));  // a third decimal
    type(QStringLiteral("refillAmount"), QStringLiteral("x"));
    type(QStringLiteral("refillAmount"), QStringLiteral(".5"));  // a second separator
    // The refused keys leave the text as it was. In the last call the dot fails as a second
    // separator and the 5 as a third decimal.
    EXPECT_EQ(store().refillAmountText(), QStringLiteral("12,57"));
    EXPECT_EQ(store().refillAmount(), 12.57);
    EXPECT_FALSE(view.shown("refillAmountTooSmall"));

    // The note about euros depends on the currency of the balance, so it has to go when the
    // balance changes while the page is open.
    withBalance(10, QStringLiteral("USD"));
    view.settle();
    EXPECT_FALSE(view.shown("refillAmountEuro"));

    // The form of a plan or a fixed amount has no amount field.
    ASSERT_NE(show("SelectPaymentSystemView {}", {{QStringLiteral("amount"), 12.5}}), nullptr);
    // With the amount given as a parameter there is nothing to type, but a coupon can still be
    // applied.
    EXPECT_FALSE(view.shown("refillAmountBlock"));
    EXPECT_TRUE(view.shown("couponBlock"));
}

TEST_F(BillingPagesTest, PaymentAreaShowsPlaceholdersWhileOptionsLoadThenEmpty)
{
    signIn();
    withBalance(10);
    repository.options.hold = true;
    ASSERT_NE(show("SelectPaymentSystemView {}"), nullptr);
    type(QStringLiteral("refillAmount"), QStringLiteral("20"));
    // The typed 20 sends its request after the pause, and the held reply keeps the page in its
    // loading state.
    settleOptions();
    view.settle();
    EXPECT_TRUE(view.shown("paymentSystemsShimmer"));
    EXPECT_FALSE(view.shown("paymentSystemsList"));
    // Checked before the release, which needs a waiting request to answer.
    ASSERT_EQ(repository.options.held.size(), 1u);
    repository.options.release(QList<PaymentSystemModel>{});
    view.settle();
    EXPECT_FALSE(view.shown("paymentSystemsShimmer"));
    EXPECT_TRUE(view.shown("paymentSystemsEmpty"));

    // The main button reloads the options first: still nothing to pay with.
    repository.options.hold = false;
    repository.options.next = QList<PaymentSystemModel>{};
    // A refill reloads the options before it pays. The list is empty again, so the message appears
    // and no payment is requested.
    view.click(QStringLiteral("refill_main_button"));
    EXPECT_EQ(snackBar(), en().paymentMethodRequired());
    EXPECT_TRUE(repository.topUps.isEmpty());
}

TEST_F(BillingPagesTest, ResultDialogsCloseOrGoHome)
{
    // Unknown and closed share a title and differ in their message. Paid has no message, and its
    // button leads home instead of closing.
    const struct {
        StateInvoicePayment result;
        QString title;
        QString message;
        QString button;
    } cases[] = {
        {StateInvoicePayment::unknown, en().removeAccPCTitle(), en().errorPayment(), en().closeButtonTitle()},
        {StateInvoicePayment::closed, en().removeAccPCTitle(), en().timeoutPaymentUrl(), en().closeButtonTitle()},
        {StateInvoicePayment::paid, en().successPurchase(), QString(), en().onMainButtonTitle()},
    };
    signIn();
    store().updateResultPayment(std::nullopt);  // as the form's opening leaves it
    ASSERT_NE(show("RefillBalanceScreen {}"), nullptr);
    EXPECT_FALSE(view.shown("refillResultDialog"));
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.result));
        store().updateResultPayment(c.result);
        view.settle();
        ASSERT_TRUE(view.shown("refillResultDialog"));
        EXPECT_EQ(view.item(QStringLiteral("alertTitle"))->property("text").toString(), c.title);
        // A dialog without a message hides that text, so a hidden item counts as an empty string
        // and can be compared with the table.
        EXPECT_EQ(view.shown("alertMessage") ? view.item(QStringLiteral("alertMessage"))->property("text").toString() : QString(),
                  c.message);
        EXPECT_EQ(view.item(QStringLiteral("alertConfirm"))->property("label").toString(), c.button);
        view.click(QStringLiteral("alertConfirm"));
        EXPECT_FALSE(view.shown("refillResultDialog"));
        // Closing has to clear the result in the store. If it stayed, the dialog would open again
        // with the page.
        EXPECT_EQ(store().paymentResult(), std::nullopt);
    }
    EXPECT_EQ(router.location(), QStringLiteral("/home"));
    // Pending is not a final result, so no dialog may interrupt the user.
    store().updateResultPayment(StateInvoicePayment::pending);
    view.settle();
    EXPECT_FALSE(view.shown("refillResultDialog"));
}

TEST_F(BillingPagesTest, VipCountriesByTheLanguageWithTheBorderOnThePickedRow)
{
    ServerCountryModel germany;
    germany.id = 1;
    germany.name = QStringLiteral("Germany");
    // Only Germany has a German name. France has none and has to fall back to its general name.
    germany.names = {{QStringLiteral("de"), QStringLiteral("Deutschland")}};
    germany.flagPathIcon = QStringLiteral("DE");
    ServerCountryModel france;
    france.id = 3;
    france.name = QStringLiteral("France");
    france.flagPathIcon = QStringLiteral("FR");
    EntityListModel countries(std::type_identity<ServerCountryModel>{});
    QQmlPropertyMap catalog;
    // The page reaches the catalog and the language through the root state, so these property maps
    // rebuild just that path: providers, provided, catalogStore, vpnCountries.
    catalog.insert(QStringLiteral("vpnCountries"), QVariant::fromValue<QObject*>(&countries));
    QQmlPropertyMap providers;
    providers.insert(QStringLiteral("provided"), QVariantMap{{QStringLiteral("catalogStore"), QVariant::fromValue<QObject*>(&catalog)}});
    QQmlPropertyMap localeStore;
    localeStore.insert(QStringLiteral("selectLocalization"), QStringLiteral("de"));
    QQmlPropertyMap root;
    root.insert(QStringLiteral("providers"), QVariant::fromValue<QObject*>(&providers));
    root.insert(QStringLiteral("localeStore"), QVariant::fromValue<QObject*>(&localeStore));
    // The context property refers to objects on this function's stack, so the page must not
    // outlive them.
    view.engine().rootContext()->setContextProperty(QStringLiteral("tavixRootState"), &root);
    signIn();

    ASSERT_NE(show("VipCountryScreen {}"), nullptr);
    // The country model is still empty, so the page shows its notice. Filling the model below has
    // to remove it without loading the page again.
    EXPECT_TRUE(view.shown("vipCountriesEmpty"));

    countries.setItems(QList<ServerCountryModel>{germany, france});
    view.settle();
    EXPECT_FALSE(view.shown("vipCountriesEmpty"));
    QQuickItem* de = view.item(QStringLiteral("vipCountry_1"));
    QQuickItem* fr = view.item(QStringLiteral("vipCountry_3"));
    ASSERT_TRUE(de && fr);
    EXPECT_EQ(de->property("title").toString(), QStringLiteral("Deutschland"));
    EXPECT_EQ(fr->property("title").toString(), QStringLiteral("France"));
    EXPECT_FALSE(de->property("chosen").toBool() || fr->property("chosen").toBool());

    // No balance was loaded, and the warning is still about the country, so the country is checked
    // before the money.
    store().purchaseSubscriptionOption(group("vip", 5, {planOption(5, 4, 20)}, true), planOption(5, 4, 20));
    EXPECT_TRUE(store().isVipCountryMissing());
    // The tap has to reach the store, clear the warning and move the border to the tapped row
    // alone.
    view.click(fr);
    EXPECT_EQ(store().selectedVipCountry().id, 3);
    EXPECT_FALSE(store().isVipCountryMissing());
    EXPECT_TRUE(fr->property("chosen").toBool());
    EXPECT_FALSE(de->property("chosen").toBool());
    view.screenshot(QStringLiteral("billing_vip_country_view"));
    // Removes the page while the maps and the country model it reads still exist. The fixture's
    // destructor would come too late for these locals.
    view.clear();
}

}  // namespace
