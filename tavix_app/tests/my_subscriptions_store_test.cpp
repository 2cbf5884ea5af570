/*
 * Checks how the subscriptions store turns a user's plans and billing records into cards, a menu
 * line and payment rows, and how the QML page shows them. Plans reach the store through the user
 * service: a test fills account and activePlan, calls load(), then reads the store. Options and
 * payment history come straight from a billing fake and need no load. Auto-renewal requests stay
 * open in renewals until a test completes them, so the pending state can be observed. The page
 * tests reuse this fixture and add a scope that hands the store to the page.
 */
#include "tavix_app/app/subscriptions/my_subscriptions_store.h"

#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/mock_user_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/async/completion.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/app/subscriptions/billing_lists.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/testing/fake_account_notifications.h"
#include "tavix_app/testing/fake_billing_lists.h"
#include "tavix_app/testing/qml_page_host.h"
#include "tavix_app/route_scope.h"
#include "tavix_app/testing/fake_request_failure_handler.h"
#include "tavix_app/testing/recording_event_sink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;
using ::testing::_;
using ::testing::NiceMock;

namespace {

// State 1 makes the plan active; a test that needs an inactive one sets 2 afterwards. The start
// date lies before the fixture's clock, and an optionId left at 0 matches none of the fixture's
// options.
UserPlanModel plan(qint64 id, qint64 type, const QString& expireDate, qint64 optionId = 0)
{
    UserPlanModel model;
    model.id = id;
    model.type = type;
    model.state = 1;
    model.startDate = QStringLiteral("2024-05-01T10:00:00Z");
    model.expireDate = expireDate;
    model.activePlanDetails.id = optionId;
    return model;
}

SubscriptionOptionModel option(qint64 id, qint64 type, qint64 duration, const QString& priceDesc)
{
    SubscriptionOptionModel model;
    model.id = id;
    model.type = type;
    model.duration = duration;
    // Only a null text leaves translations empty; a blank one is still stored as a translation.
    if (!priceDesc.isNull()) {
        TranslationModel translation;
        translation.priceDesc = priceDesc;
        model.translations << translation;
    }
    return model;
}

// Runs the store over a real UserService, NavigationService and Router. The repositories, timers
// and billing lists are doubles, so plan data takes its usual way through the user service.
class MySubscriptionsStoreTest : public ::testing::Test {
protected:
    MySubscriptionsStoreTest()
    {
        // The expected texts repeat the clock time of the Z timestamps, for example 10:00Z as
        // "10:00", which holds only in UTC.
        qputenv("TZ", "UTC");
        LocalizationScope::instance().load(QLocale(QLocale::English));
        // Day counts in the tests start from this moment, so moving it changes the expected
        // remaining days.
        timers.setWallClock(QDateTime(QDate(2024, 5, 20), QTime(12, 0), Qt::UTC));
        // The host is ready from the start, so a failed renewal change can show its snack bar at
        // once.
        host.setProperty("ready", true);
        navigation.attachOverlayHost(&host);
        navigation.setRouter(&router);
        ON_CALL(*auth, fetchIsAuth()).WillByDefault(ReturnTask(true));
        // The lambdas read account and activePlan when they are called, so a test can fill these
        // members after construction, provided it does so before load().
        ON_CALL(*user, fetchUser()).WillByDefault([this]() { return readyTask(Either<UserDetailModel>(account)); });
        ON_CALL(*user, fetchActiveUserPlan()).WillByDefault([this]() {
            return readyTask(Either<UserPlanModel>(activePlan));
        });
        // Each request appends an open completion and waits on it. The size of renewals therefore
        // counts the requests sent, and an index picks the one to answer.
        ON_CALL(*user, updateSubscriptionAutoRenewal(_, _)).WillByDefault([this](bool, qint64) {
            renewals << Completion<Either<bool>>();
            return awaitReply(renewals.last());
        });
        SubscriptionGroupModel group;
        // Ids 10, 20 and 30 stand for types 2, 5 and 3, with durations of 1, 12 and 1 months. The
        // spaces around the first text must not reach a card title.
        group.options = {option(10, 2, 1, " Pro monthly "), option(20, 5, 12, "VIP yearly"), option(30, 3, 1, "")};
        billing.groups << group;
    }

    ~MySubscriptionsStoreTest() override
    {
        // Answers the requests still open, so that no change is left waiting when the members go.
        // It also reaches those a test has answered already, so a second complete() must be
        // tolerated.
        for (qsizetype i = 0; i < renewals.size(); ++i) {
            renewals[i].complete(failure(RemoteException()));
        }
        // The localization scope is one shared instance and would otherwise carry this language
        // into later tests.
        LocalizationScope::instance().reset();
    }

    // Fetches the sign-in state, the user with its activePlans, then the active plan. Call it
    // again after changing account or activePlan, because a change reaches the store through a new
    // fetch.
    void load()
    {
        await(userService.fetchIsAuth());
        await(userService.fetchUser());
        await(userService.fetchActivePlan());
    }

    // Members are built in this order and destroyed in reverse. The timers, mocks and fakes must
    // stay above the services that take them, and the store below all four of its arguments.
    FakeTimerService timers;
    Router router{desktopRouteTable({})};
    NavigationService navigation{timers, nullptr};
    QObject host;
    std::shared_ptr<NiceMock<MockAuthRepository>> auth = std::make_shared<NiceMock<MockAuthRepository>>();
    std::shared_ptr<NiceMock<MockUserRepository>> user = std::make_shared<NiceMock<MockUserRepository>>();
    FakeRequestFailureHandler requests;
    FakeAccountNotifications notifications;
    RecordingEventSink events;
    UserService userService{auth, user, requests, notifications, events, navigation, timers};
    FakeBillingLists billing;
    MySubscriptionsStore store{userService, billing, navigation, timers};
    UserDetailModel account;
    UserPlanModel activePlan;
    QList<Completion<Either<bool>>> renewals;
};

TEST_F(MySubscriptionsStoreTest, VipCardFirstAndTheMenuNamesTheActiveProPlan)
{
    // The same plan is set in both places: activePlans makes the cards, while activePlan names the
    // menu line. That is why the menu says Pro although the VIP card comes first.
    const UserPlanModel pro = plan(1, 2, "2024-06-20T12:00:00Z", 10);
    // VIP is given second but expected first. Plan 3 gets no card, so three plans yield two.
    account.activePlans = QList<UserPlanModel>{pro, plan(2, 5, "2025-05-20T12:00:00Z", 20), plan(3, 1, "")};
    activePlan = pro;
    load();

    const auto cards = store.activeSubscriptions();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0].id, 2);
    EXPECT_EQ(cards[0].title, "VIP yearly");
    EXPECT_EQ(cards[1].title, "Pro monthly");
    // From 20 May 12:00 to 20 June 12:00 is 744 hours, exactly 31 times 24.
    EXPECT_EQ(cards[1].remainingDays, 31);
    EXPECT_EQ(cards[1].startDate, "1 May 2024, 10:00");
    EXPECT_EQ(store.menuInfo(), "Pro until 20.06.2024");
}

TEST_F(MySubscriptionsStoreTest, WithoutAPaidPlanOnlyAnActiveProPlanWithAnIdMakesACard)
{
    load();
    EXPECT_EQ(store.menuInfo(), "");
    EXPECT_TRUE(store.activeSubscriptions().isEmpty());

    // activePlans is still empty, so this card comes from activePlan alone.
    activePlan = plan(7, 3, "2024-05-21T13:00:00Z", 99);  // no such option: the type finds option 30
    load();
    const auto cards = store.activeSubscriptions();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].title, AppLocalizations::of()->premiumTitle());  // blank priceDesc
    EXPECT_EQ(cards[0].remainingDays, 2);  // 25 hours
}

TEST_F(MySubscriptionsStoreTest, RemainingDaysCountWholeHours)
{
    const QDateTime now = timers.now();
    struct Case {
        std::optional<QDateTime> expiry;
        int days;
    };
    // The cases fit whole hours divided by 24 and rounded up: 30 minutes are 0 hours and give 0
    // days, 1 hour already gives 1, 24 hours stay at 1 and 25 give 2. A missing or past expiry
    // gives 0.
    const Case cases[] = {{std::nullopt, 0}, {now.addSecs(-60), 0}, {now.addSecs(30 * 60), 0},
                          {now.addSecs(3600), 1}, {now.addSecs(24 * 3600), 1}, {now.addSecs(25 * 3600), 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(store._remainingDays(c.expiry), c.days);
    }
}

TEST_F(MySubscriptionsStoreTest, AddingMonthsBoundsTheDay)
{
    struct Case {
        QDateTime moment;
        qint64 months;
        std::optional<QDateTime> want;
    };
    const QTime at(14, 30, 45);
    // The day is cut to the length of the target month: 31 January becomes 29 February in 2024 and
    // 28 February in 2023. November plus 3 also crosses the year. Seconds are dropped, and 0
    // months give no date rather than the same moment.
    const Case cases[] = {
        {QDateTime(QDate(2024, 1, 31), at), 1, QDateTime(QDate(2024, 2, 29), QTime(14, 30))},
        {QDateTime(QDate(2023, 1, 31), at), 1, QDateTime(QDate(2023, 2, 28), QTime(14, 30))},
        {QDateTime(QDate(2024, 11, 30), at), 3, QDateTime(QDate(2025, 2, 28), QTime(14, 30))},
        {QDateTime(QDate(2024, 5, 31), at), 12, QDateTime(QDate(2025, 5, 31), QTime(14, 30))},
        {QDateTime(QDate(2024, 5, 31), at), 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MySubscriptionsStore::_addMonths(c.moment, c.months), c.want) << c.moment.toString().toStdString();
    }
    EXPECT_EQ(MySubscriptionsStore::_addMonths(std::nullopt, 1), std::nullopt);
}

TEST_F(MySubscriptionsStoreTest, PaymentHistoryRows)
{
    // Has no expiry of its own, so the end is the paid date plus option 10's one month: 31 January
    // becomes 29 February.
    BillingInfoModel monthly;
    monthly.planId = 10;
    monthly.planType = 2;
    monthly.paidDate = "2024-01-31T09:15:00Z";
    monthly.price = 1234.5;
    monthly.currency = " usd ";
    // Neither id 77 nor type 4 matches an option, so no duration is known. The creation date
    // stands in for the payment date and expireDateAfter gives the end.
    BillingInfoModel created;
    created.planId = 77;
    created.planType = 4;
    created.created = "2024-03-01T08:00:00Z";
    created.expireDateAfter = "2024-04-01T08:00:00Z";
    // An unparsable date keeps its row: it shows a dash, no end date, the general plan title and
    // EUR as the default currency.
    BillingInfoModel unreadable;
    unreadable.planId = 77;
    unreadable.planType = 9;
    unreadable.paidDate = "garbage";
    // Names no plan, so it makes no row: four records give three rows.
    BillingInfoModel topUp;
    topUp.price = 5;
    billing.history = {monthly, created, unreadable, topUp};

    const auto rows = store.paymentHistory();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].title, "Pro monthly");
    EXPECT_EQ(rows[0].paidAt, "31 Jan 2024, 09:15");
    EXPECT_EQ(rows[0].validUntil, "29 Feb 2024, 09:15");
    EXPECT_EQ(rows[0].price, QStringLiteral("1\u00a0234,50 usd"));  // the code trimmed
    EXPECT_EQ(rows[1].paidAt, "1 Mar 2024, 08:00");
    EXPECT_EQ(rows[1].validUntil, "1 Apr 2024, 08:00");
    EXPECT_EQ(rows[2].paidAt, "—");
    EXPECT_EQ(rows[2].validUntil, std::nullopt);
    EXPECT_EQ(rows[2].title, AppLocalizations::of()->planTitle());
    EXPECT_TRUE(rows[2].price.endsWith(" EUR"));
}

TEST_F(MySubscriptionsStoreTest, OneAutoRenewalChangePerPlanRestoredOnFailure)
{
    UserPlanModel pro = plan(1, 2, "2024-06-20T12:00:00Z", 10);
    account.activePlans = QList<UserPlanModel>{pro};
    load();

    store.setAutoRenewal(1, true);
    store.setAutoRenewal(1, false);  // ignored while pending
    ASSERT_EQ(renewals.size(), 1);
    // The card shows the requested value before the server has answered.
    EXPECT_TRUE(store.activeSubscriptions()[0].autoRenewal);
    EXPECT_TRUE(store.activeSubscriptions()[0].isAutoRenewalUpdating);

    // The fetched plan was never changed, so dropping the pending entry is enough to bring back
    // false.
    renewals[0].complete(failure(RemoteException(RemoteExceptionKind::serverDefined, 400)));
    EXPECT_FALSE(store.activeSubscriptions()[0].autoRenewal);  // the stored value again
    EXPECT_TRUE(store.pendingAutoRenewal().isEmpty());
    EXPECT_TRUE(navigation.snackBarVisible());
}

// The page over the store: cards in the store's order, the history block only with cards, and the
// switch that takes no input while its change runs or its plan is inactive.
class MySubscriptionsPageTest : public MySubscriptionsStoreTest {
protected:
    // Runs before the base destructor, so the page is gone before the open renewals are failed and
    // the store is destroyed.
    ~MySubscriptionsPageTest() override { view.clear(); }

    // Tall enough for two cards, so that a tap on the second card's switch reaches it.
    QQuickItem* show(bool withStore = true)
    {
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        if (withStore) {
            // The page finds the store in its scope by this name; with withStore false nothing is
            // provided.
            scope.provide(ScopedProvider{QStringLiteral("mySubscriptionsStore"), [this](RouteScope&) { return &store; }, {}, false});
        }
        return view.show("MySubscriptions {}", {{QStringLiteral("shell"), QVariant::fromValue<QObject*>(&scope)}},
                         QSizeF(890, 1200));
    }
    // Item names repeat from card to card, so the search starts at the card with this plan id.
    // Gives null when that card is not on the page.
    QQuickItem* inCard(qint64 id, const QString& name) const
    {
        QQuickItem* card = view.item(QStringLiteral("activeSubscriptionCard_%1").arg(id));
        return card ? card->findChild<QQuickItem*>(name) : nullptr;
    }

    RouteScope scope{QStringLiteral("main")};
    QmlPageHost view;
};

TEST_F(MySubscriptionsPageTest, VipFirstAndTheHistoryHeadingWithItsEmptyState)
{
    account.activePlans = QList<UserPlanModel>{plan(1, 2, "2024-06-20T12:00:00Z", 10), plan(2, 5, "2025-05-20T12:00:00Z", 20)};
    load();
    ASSERT_NE(show(), nullptr);
    QQuickItem* vip = view.item(QStringLiteral("activeSubscriptionCard_2"));
    QQuickItem* pro = view.item(QStringLiteral("activeSubscriptionCard_1"));
    ASSERT_TRUE(vip && pro);
    // Scene coordinates make the two cards comparable whatever their parents are.
    EXPECT_LT(vip->mapToScene({0, 0}).y(), pro->mapToScene({0, 0}).y());
    EXPECT_EQ(inCard(1, "activeSubscriptionDays")->property("text").toString(), "31 days remaining");
    // No payments are set, so the heading appears together with its empty state.
    EXPECT_TRUE(view.shown("mySubscriptionsHistory"));
    EXPECT_TRUE(view.shown("mySubscriptionsHistoryEmpty"));
    EXPECT_FALSE(view.shown("emptySubscriptionCard"));
    view.screenshot(QStringLiteral("my_subscriptions"));
}

TEST_F(MySubscriptionsPageTest, WithoutAPlanOnlyTheEmptyCardAndNoStoreRunsNothing)
{
    load();
    ASSERT_NE(show(false), nullptr);
    EXPECT_TRUE(view.shown("emptySubscriptionCard"));
    EXPECT_FALSE(view.shown("mySubscriptionsHistory"));
    view.click(QStringLiteral("chooseSubscriptionPlan"));  // no store: nothing to open
}

TEST_F(MySubscriptionsPageTest, TheSwitchIsInertWhilePendingAndForAnInactivePlan)
{
    UserPlanModel inactive = plan(3, 3, "2024-07-20T12:00:00Z", 30);
    // Only the state differs from an ordinary plan; type 3 still gets its card.
    inactive.state = 2;
    account.activePlans = QList<UserPlanModel>{plan(1, 2, "2024-06-20T12:00:00Z", 10), inactive};
    load();
    ASSERT_NE(show(), nullptr);
    EXPECT_EQ(inCard(3, "activeSubscriptionStatus")->property("text").toString(), "Inactive");
    view.click(inCard(3, "activeSubscriptionAutoRenewal"));
    EXPECT_TRUE(renewals.isEmpty());

    QQuickItem* toggle = inCard(1, "activeSubscriptionAutoRenewal");
    view.click(toggle);
    ASSERT_EQ(renewals.size(), 1);
    // Looked up again, because the store has handed the page a new list since the click.
    toggle = inCard(1, "activeSubscriptionAutoRenewal");
    EXPECT_TRUE(toggle->property("valueSwitch").toBool());  // the requested value while it runs
    // Equal colours make the switch look the same on and off while the change is pending.
    EXPECT_EQ(toggle->property("activeColor").value<QColor>(), toggle->property("inactiveColor").value<QColor>());
    view.click(toggle);
    EXPECT_EQ(renewals.size(), 1);
}

// Space on the focused switch: the store hands a new list while the change runs and when it
// ends; the switch stays the one item with the keyboard focus throughout.
TEST_F(MySubscriptionsPageTest, TheFocusedSwitchKeepsTheFocusWhileItsChangeRuns)
{
    account.activePlans = QList<UserPlanModel>{plan(1, 2, "2024-06-20T12:00:00Z", 10)};
    load();
    ASSERT_NE(show(), nullptr);
    QQuickItem* toggle = inCard(1, "activeSubscriptionAutoRenewal");
    // One plan means one switch of this name, so the tab search has a single target.
    ASSERT_TRUE(view.tabTo(QStringLiteral("activeSubscriptionAutoRenewal")));
    view.key(Qt::Key_Space);
    ASSERT_EQ(renewals.size(), 1);
    view.settle();
    // Comparing pointers proves that the item was updated in place; a rebuilt card would have lost
    // the focus.
    EXPECT_EQ(inCard(1, "activeSubscriptionAutoRenewal"), toggle);
    EXPECT_TRUE(toggle->hasActiveFocus());

    renewals[0].complete(failure(RemoteException(RemoteExceptionKind::serverDefined, 400)));
    view.settle();
    EXPECT_EQ(inCard(1, "activeSubscriptionAutoRenewal"), toggle);
    EXPECT_FALSE(toggle->property("valueSwitch").toBool());
    EXPECT_TRUE(toggle->hasActiveFocus());
}

}  // namespace
