// The referral page over a real user store: the partner link and its copy feedback, the coupons'
// add control, the invited users' states and the balance slot.
#include "tavix_app/app/app_config/app_config_service.h"
#include "tavix_app/app/app_config/app_config_store.h"
#include "tavix_app/app/client_logs/client_log_export_service.h"
#include "tavix_app/app/logic/user_store.h"
#include "tavix_app/app/settings/referral_income_info.h"

#include "domain/src/use_cases/app_config/fetch_app_config_use_case.h"
#include "domain/src/use_cases/client_log/read_client_log_device_id_use_case.h"
#include "domain/testing/mock_app_config_repository.h"
#include "domain/testing/mock_client_log_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/config/service_locator.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/route_scope.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/testing/account_replies.h"
#include "tavix_app/testing/fake_billing_hook.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/main_service_harness.h"
#include "tavix_app/testing/qml_page_host.h"
#include "tavix_app/testing/user_service_harness.h"

#include <QPointer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;
using namespace std::chrono_literals;
using ::testing::_;
using ::testing::NiceMock;

namespace {

using Clipboard = ClientLogExportService::ClipboardWriter;

CouponModel coupon(qint64 id, const QString& code)
{
    CouponModel model;
    model.id = id;
    model.code = code;
    return model;
}

// The paid amount is what the page shows as the reward in the user's row.
InviteUserModel invited(qint64 id, const QString& name, double amount)
{
    InviteUserModel model;
    model.id = id;
    model.invitedUsername = name;
    model.paidAmount = amount;
    return model;
}

// Wires the page to a real UserStore over mocked repositories, with a fake clock and fake frames.
// A test fills coupons and invites, then calls show(), which signs in and loads them. Data changed
// after that reaches the page only through a new request.
class ReferralViewTest : public ::testing::Test {
protected:
    ReferralViewTest()
    {
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        LocalizationScope::instance().load(QLocale(QLocale::English));
        // A plain object with a ready property serves as the overlay host; the property is set
        // before the navigation service gets to see it.
        overlay.setProperty("ready", true);
        navigation.attachOverlayHost(&overlay);
        navigation.setRouter(&router);
        auto& locator = serviceLocator();
        // The locator is shared by the whole process, so these must be registered before the store
        // and the page are built and removed again in the destructor.
        locator.registerSingleton<FrameScheduler>(frames);
        locator.registerSingleton<TimerService>(timers);
        locator.registerSingleton<Clipboard>(std::make_shared<Clipboard>([this](const QString& text) { clipboard << text; }));

        UserDetailModel user = account(1);
        // This is the code that ends up as refCode in the partner link.
        user.inviteLink = QStringLiteral("AB12");
        ON_CALL(*users.user, fetchUser()).WillByDefault(ReturnTask(Either<UserDetailModel>(user)));
        // The reply is put together at each call from the fixture's list, so a test can change
        // coupons after construction. ReturnTask, used for the account, would fix the value now.
        // The invited users below are answered the same way.
        ON_CALL(*users.user, fetchCouponsList(_)).WillByDefault([this](QueryMap) {
            PaginationModel<CouponModel> page;
            page.items = coupons;
            page.total = coupons.size();
            return readyTask(Either<PaginationModel<CouponModel>>(page));
        });
        ON_CALL(*users.user, fetchInviteUserList(_)).WillByDefault([this](QueryMap) {
            return readyTask(Either<PaginationModel<InviteUserModel>>(invites));
        });
        ON_CALL(*configRepository, readCached(_, _, _)).WillByDefault(ReturnTask(std::optional<CachedAppConfig>()));
        ON_CALL(*configLogs, readDeviceId()).WillByDefault(ReturnTask(Either<QString>(QStringLiteral("dev-1"))));
        CachedAppConfig cached;
        cached.config.ttl = 3600s;
        // The parameter already in the link lets the tests see that it survives next to the added
        // code.
        cached.config.links.signUp = QStringLiteral("https://tavix.example/signup?lang=en");
        cached.config.links.cabinet = QStringLiteral("https://tavix.example/cabinet");
        cached.fetchedAt = timers->now();
        ON_CALL(*configRepository, fetch(_, _, _))
            .WillByDefault(ReturnTask(Either<std::optional<CachedAppConfig>>(std::optional<CachedAppConfig>(cached))));
        // The refresh takes its reply from the mocks, so it has to come after their defaults are
        // set.
        tavix::testing::await(config.refresh());

        // The store gets raw pointers to fixture members and does not own them. It is created
        // last, and the destructor drops it while they are all still alive.
        store = std::make_unique<UserStore>(
            UserStore::Collaborators{&users.service, &users.vpn, &main.service, &navigation, timers.get(), frames.get()}, QString());
        auto value = [](const QString& name, QObject* object) {
            // The provider hands out an object that already exists, whichever scope asks for it;
            // the scope creates nothing.
            return ScopedProvider{name, [object](RouteScope&) { return object; }, {}, false};
        };
        shell.provide(value(QStringLiteral("userStore"), store.get()));
        root.provide(value(QStringLiteral("appConfigStore"), &config));
        root.provide(value(QStringLiteral("billingHook"), &hook));
    }

    ~ReferralViewTest() override
    {
        // The order matters: the page's items use the store, so the page goes first, then the
        // store, and only then the services. The clipboard writer captures this fixture and must
        // not stay in the locator after it.
        view.clear();
        store.reset();
        auto& locator = serviceLocator();
        locator.unregister<Clipboard>();
        locator.unregister<TimerService>();
        locator.unregister<FrameScheduler>();
        LocalizationScope::instance().reset();
    }

    // Signs in (the account and its coupons load), shows the page and draws its first frame.
    QQuickItem* show()
    {
        // Signing in finishes before the page exists, so its first frame already has the account's
        // code and coupons.
        tavix::testing::await(users.service.init());
        QQuickItem* page = view.show("ReferralView {}", {{QStringLiteral("shell"), QVariant::fromValue<QObject*>(&shell)},
                                                          {QStringLiteral("root"), QVariant::fromValue<QObject*>(&root)}});
        // Frames come from the fake scheduler, so work put off to the next frame runs only when a
        // test asks for one.
        frames->frame();
        view.settle();
        return page;
    }
    QString text(QQuickItem* parent, const QString& name) const
    {
        // A missing item gives a marker text instead of a null access, so the comparison fails
        // with a readable value and cannot be confused with an item whose text is empty.
        QQuickItem* item = parent ? parent->findChild<QQuickItem*>(name) : nullptr;
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    bool shownIn(QQuickItem* parent, const QString& name) const
    {
        QQuickItem* item = parent ? parent->findChild<QQuickItem*>(name) : nullptr;
        // isVisible() takes the parents into account, so an item inside a hidden block counts as
        // not shown. A missing item gives false as well, so a test that expects false should first
        // make sure that the parent exists.
        return item && item->isVisible();
    }

    // The order of the members is the order of construction: the clock and the frames come first
    // because navigation, the harnesses and the configuration store take references to them.
    // Destruction runs the other way round.
    std::shared_ptr<FakeTimerService> timers = std::make_shared<FakeTimerService>();
    std::shared_ptr<FakeFrameScheduler> frames = std::make_shared<FakeFrameScheduler>();
    Router router{desktopRouteTable({})};
    NavigationService navigation{*timers, frames.get()};
    QObject overlay;
    UserServiceHarness users{navigation, *timers};
    MainServiceHarness main{*timers};
    std::shared_ptr<NiceMock<MockAppConfigRepository>> configRepository = std::make_shared<NiceMock<MockAppConfigRepository>>();
    std::shared_ptr<NiceMock<MockClientLogRepository>> configLogs = std::make_shared<NiceMock<MockClientLogRepository>>();
    AppConfigStore config{std::make_shared<AppConfigService>(
                              std::make_shared<FetchAppConfigUseCase>(configRepository),
                              std::make_shared<ReadClientLogDeviceIdUseCase>(configLogs),
                              []() { return AppConfigService::PackageInfo{QStringLiteral("1.5.1"), QStringLiteral("151")}; }),
                          *timers};
    FakeBillingHook hook;
    QList<CouponModel> coupons;
    // Empty by default, so the page starts with its empty state unless a test adds users before
    // show().
    PaginationModel<InviteUserModel> invites;
    QStringList clipboard;
    std::unique_ptr<UserStore> store;
    RouteScope shell{QStringLiteral("main")};
    RouteScope root{QStringLiteral("root")};
    QmlPageHost view;
};

TEST_F(ReferralViewTest, CopyingThePartnerLinkPutsTheWholeLinkOnTheClipboardAndSaysSoForTwoSeconds)
{
    ASSERT_NE(show(), nullptr);
    QQuickItem* link = view.item(QStringLiteral("referralLinkField"));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(view.shown("referralLinkBlock"));
    // The field shows just the code's part, while the clipboard below gets the whole link with the
    // configured lang parameter.
    EXPECT_EQ(text(link, "referralFieldText"), "?refCode=AB12");
    view.click(link->findChild<QQuickItem*>(QStringLiteral("referralFieldCopy")));
    EXPECT_EQ(clipboard, QStringList{"https://tavix.example/signup?lang=en&refCode=AB12"});
    EXPECT_EQ(text(link, "referralFieldText"), "the data is copied");
    view.screenshot(QStringLiteral("referral_copied"));

    // A click during the feedback writes nothing more to the clipboard.
    view.click(link->findChild<QQuickItem*>(QStringLiteral("referralFieldCopy")));
    EXPECT_EQ(clipboard.size(), 1);
    // The two seconds pass on the fake clock; settle() then lets the page take up the new state.
    timers->advance(2s);
    view.settle();
    EXPECT_EQ(text(link, "referralFieldText"), "?refCode=AB12");
}

TEST_F(ReferralViewTest, TheAddControlMovesFromTheTitleToTheNewCoupon)
{
    ASSERT_NE(show(), nullptr);
    QQuickItem* block = view.item(QStringLiteral("referralCouponsBlock"));
    EXPECT_TRUE(shownIn(block, "referralTitleAdd"));
    EXPECT_EQ(view.item(QStringLiteral("referralCoupon_0")), nullptr);
    // Wherever it stands, the icon-only add control says what it does.
    const QString addName = QStringLiteral("Add: Your partner coupons");
    EXPECT_EQ(block->findChild<QQuickItem*>(QStringLiteral("referralTitleAdd"))->property("accessibleName").toString(), addName);

    // The mock adds the coupon to the list as the server would, and answers only with success. The
    // new code can therefore appear on the page only if the store asks for the list again. The
    // expectation is set before the click and allows exactly one request.
    EXPECT_CALL(*users.user, setCoupon(_)).WillOnce([this](BodyMap) {
        coupons << coupon(1, QStringLiteral("TAVIX-ABCD1234"));
        return readyTask(Either<bool>(true));
    });
    view.click(block->findChild<QQuickItem*>(QStringLiteral("referralTitleAdd")));
    view.settle();
    // Looked up only now, because the field did not exist before the coupon was added.
    QQuickItem* field = view.item(QStringLiteral("referralCoupon_0"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(text(field, "referralFieldText"), "TAVIX-ABCD1234");
    EXPECT_TRUE(shownIn(field, "referralFieldAdd"));
    EXPECT_EQ(field->findChild<QQuickItem*>(QStringLiteral("referralFieldAdd"))->property("accessibleName").toString(), addName);
    // The control has moved, not been doubled: the title's copy is hidden or gone.
    EXPECT_FALSE(shownIn(block, "referralTitleAdd"));
}

TEST_F(ReferralViewTest, FiveCouponsHaveNoAddControl)
{
    // Filled before show(), because the coupons are loaded during sign-in.
    for (int i = 0; i < 5; ++i) {
        coupons << coupon(i + 1, QStringLiteral("CODE-%1").arg(i));
    }
    ASSERT_NE(show(), nullptr);
    // Without this check the loop below could pass on missing fields, since shownIn() is false for
    // them too.
    ASSERT_NE(view.item(QStringLiteral("referralCoupon_4")), nullptr);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(shownIn(view.item(QStringLiteral("referralCoupon_%1").arg(i)), "referralFieldAdd")) << i;
    }
    EXPECT_FALSE(shownIn(view.item(QStringLiteral("referralCouponsBlock")), "referralTitleAdd"));
}

TEST_F(ReferralViewTest, InvitedUsersEmptyThenRowsWithTheBalanceCurrency)
{
    ASSERT_NE(show(), nullptr);
    EXPECT_TRUE(view.shown("referralUsersEmpty"));
    EXPECT_FALSE(view.shown("referralBalanceSlot"));

    // Changing the list alone does nothing to the page; the explicit fetch below brings the row
    // in. The balance is set before that, so its currency is known when the row is built.
    invites.items = {invited(1, QStringLiteral("<b>friend</b>@example.com"), 1234.5)};
    invites.total = 1;
    hook.setBalance(true, 10, QStringLiteral("USD"));
    store->fetchInviteUsers();
    view.settle();
    ASSERT_TRUE(view.shown("referralUsersTable"));
    QQuickItem* row = view.item(QStringLiteral("referralUserRow"));
    ASSERT_NE(row, nullptr);
    // The same format as ReferralPageModel::reward(): a no-break space, a comma and two decimals.
    EXPECT_EQ(text(row, "referralUserReward"), QStringLiteral("1\u00A0234,50"));
    view.screenshot(QStringLiteral("referral_users"));
}

TEST_F(ReferralViewTest, AFailedFirstPageOffersUpdate)
{
    // gMock uses the newest matching default, so this replaces the fixture's reply. It must be set
    // before show(), which makes the first request.
    ON_CALL(*users.user, fetchInviteUserList(_))
        .WillByDefault(ReturnTask(Either<PaginationModel<InviteUserModel>>(failure(RemoteException(RemoteExceptionKind::network)))));
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(view.shown("referralUsersError"));
    invites.items = {invited(1, QStringLiteral("a@example.com"), 1)};
    // Replaces the failing reply in turn, so the retry finds a working server with one user.
    ON_CALL(*users.user, fetchInviteUserList(_)).WillByDefault([this](QueryMap) {
        return readyTask(Either<PaginationModel<InviteUserModel>>(invites));
    });
    view.click(QStringLiteral("referralUsersRetry"));
    EXPECT_TRUE(view.shown("referralUsersTable"));
}

// The income popover over a window: shown under a laid-out anchor only, closed by Escape, a tap
// outside or its account button, which opens the web account afterwards.
class ReferralIncomeInfoTest : public ReferralViewTest {
protected:
    ReferralIncomeInfoTest()
    {
        // The shared pointer is made without an owner, so it points to the fixture's member and
        // never deletes it. The member must therefore leave the locator before it is destroyed.
        serviceLocator().registerSingleton<AppConfigStore>(std::shared_ptr<AppConfigStore>(std::shared_ptr<void>(), &config));
        // The opener is global and captures this fixture; here it records the links, so no browser
        // starts.
        ReferralIncomeInfo::setOpenUrlForTests([this](const QString& link) { opened << link; });
    }
    ~ReferralIncomeInfoTest() override
    {
        // This destructor runs before the base class's, so the opener and the store are withdrawn
        // while the members they point to are still alive. The empty function removes the
        // recording opener.
        ReferralIncomeInfo::setOpenUrlForTests({});
        serviceLocator().unregister<AppConfigStore>();
    }

    QObject* open(QQuickItem* anchor)
    {
        // The result is null if nothing was shown. Otherwise it may be destroyed as soon as the
        // popover closes, which is why the closing test keeps it in a QPointer.
        QObject* popover = info.showReferralIncomeInfo(anchor);
        view.settle();
        return popover;
    }

    ReferralIncomeInfo info;
    QStringList opened;
};

TEST_F(ReferralIncomeInfoTest, AnAnchorThatIsNotLaidOutShowsNothing)
{
    // The anchor has no size, which is what counts as not laid out; a null anchor is treated the
    // same way.
    QQuickItem* page = view.show("Item { Item { objectName: \"anchor\" } }");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(open(view.item(QStringLiteral("anchor"))), nullptr);
    EXPECT_EQ(open(nullptr), nullptr);
}

TEST_F(ReferralIncomeInfoTest, ClosesByEscapeOrOutsideAndTheAccountButtonOpensTheCabinet)
{
    QQuickItem* page = view.show("Item { Rectangle { objectName: \"anchor\"; x: 500; y: 100; width: 20; height: 20 } }");
    ASSERT_NE(page, nullptr);
    QQuickItem* anchor = view.item(QStringLiteral("anchor"));

    // The pointer turns null when the popover is destroyed, so the isNull() checks below ask for
    // more than a hidden popover.
    QPointer<QObject> popover = open(anchor);
    ASSERT_NE(popover, nullptr);
    QQuickItem* box = popover->findChild<QQuickItem*>(QStringLiteral("referralIncomeInfoBox"));
    ASSERT_NE(box, nullptr);
    // The anchor's centre is at 500 + 20 / 2 = 510 and the popover's right edge stands 36 beyond
    // it. Its top is 10 below the anchor's lower edge: 100 + 20 + 10 = 130.
    EXPECT_DOUBLE_EQ(box->x() + box->width(), 510 + 36);
    EXPECT_DOUBLE_EQ(box->y(), 130);
    view.screenshot(QStringLiteral("referral_income_info"));
    view.key(Qt::Key_Escape);
    EXPECT_TRUE(popover.isNull());

    popover = open(anchor);
    ASSERT_NE(popover, nullptr);
    // With a width of 400 and a right edge at 546 the box starts at 146, so a click at x = 20
    // falls outside it.
    view.click(page, QPointF(20, 600));
    EXPECT_TRUE(popover.isNull());

    popover = open(anchor);
    QQuickItem* account = popover->findChild<QQuickItem*>(QStringLiteral("referralIncomeInfoAccount"));
    ASSERT_NE(account, nullptr);
    ASSERT_TRUE(account->isVisible());
    view.click(account);
    EXPECT_TRUE(popover.isNull());
    // Exactly one link is recorded over the three rounds, so closing by Escape or by a click
    // outside opens nothing.
    EXPECT_EQ(opened, QStringList{"https://tavix.example/cabinet"});
}

}  // namespace
