/*
 * Drives MainStore over real services (main, user, catalog, navigation) whose repositories,
 * launcher, VPN control and timers are fakes or mocks. Tests call the store and then read the
 * result where it lands: the router's location, the launcher's list, the snack bar, or the order
 * in which calls arrived. The mocks must have their answers before the services are built, so the
 * fixture relies on the declaration order of its members. The mocked calls answer with ready
 * tasks, so results can often be checked right after a call that is not awaited.
 */
#include "tavix_app/app/logic/main_store.h"

#include "data/tests/error_log_capture.h"
#include "domain/src/use_cases/app_config/fetch_app_config_use_case.h"
#include "domain/src/use_cases/auth/fetch_is_auth_use_case.h"
#include "domain/src/use_cases/catalog/fetch_content_use_case.h"
#include "domain/src/use_cases/client_log/read_client_log_device_id_use_case.h"
#include "domain/src/use_cases/main/fetch_faq_list_use_case.h"
#include "domain/src/use_cases/main/fetch_vpn_countries_use_case.h"
#include "domain/testing/mock_app_config_repository.h"
#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/mock_catalog_repository.h"
#include "domain/testing/mock_client_log_repository.h"
#include "domain/testing/mock_main_repository.h"
#include "domain/testing/mock_user_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/app_config/app_config_service.h"
#include "tavix_app/app/app_config/app_config_store.h"
#include "tavix_app/app/catalog/catalog_service.h"
#include "tavix_app/app/logic/main_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/fake_account_notifications.h"
#include "tavix_app/testing/fake_request_failure_handler.h"
#include "tavix_app/testing/fake_url_launcher.h"
#include "tavix_app/testing/fake_vpn_control.h"
#include "tavix_app/testing/recording_event_sink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;
using ::testing::_;
using ::testing::NiceMock;

namespace {

using S = SettingsMenuItems::Value;

class MainStoreTest : public ::testing::Test {
protected:
    // Before the services below: their constructors already call the repositories.
    bool configure()
    {
        // The form factor and the English texts are set before any service exists. The snack bar
        // test later compares its message with the loaded text.
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        LocalizationScope::instance().load(QLocale(QLocale::English));
        navigation.setRouter(&router);
        // The host is marked ready before it is attached to the navigation service.
        host.setProperty("ready", true);
        navigation.attachOverlayHost(&host);
        ON_CALL(*configRepository, readCached(_, _, _)).WillByDefault(ReturnTask(std::optional<CachedAppConfig>()));
        ON_CALL(*logs, readDeviceId()).WillByDefault(ReturnTask(Either<QString>(QString())));
        // The default is a live session. A test that needs none overrides this later, and gMock
        // then uses the newest ON_CALL.
        ON_CALL(*auth, fetchIsAuth()).WillByDefault(ReturnTask(true));
        ON_CALL(*auth, requestLogout()).WillByDefault(ReturnTask(Either<bool>(true)));
        // The user calls succeed with default-constructed models, so loading the user's data
        // reports no request failures of its own.
        ON_CALL(*user, fetchUser()).WillByDefault(ReturnTask(Either<UserDetailModel>(UserDetailModel{})));
        ON_CALL(*user, fetchPersonalInfo()).WillByDefault(ReturnTask(Either<PersonalInfoModel>(PersonalInfoModel{})));
        ON_CALL(*user, fetchActiveUserPlan()).WillByDefault(ReturnTask(Either<UserPlanModel>(UserPlanModel{})));
        ON_CALL(*user, fetchTrafficQuota()).WillByDefault(ReturnTask(Either<TrafficQuotaModel>(TrafficQuotaModel{})));
        ON_CALL(*user, fetchCouponsList(_)).WillByDefault(ReturnTask(Either<PaginationModel<CouponModel>>({})));
        ON_CALL(*user, fetchTickets(_)).WillByDefault(ReturnTask(Either<PaginationModel<TicketModel>>({})));
        // A lambda instead of ReturnTask, because it must log the call and read deletionSent when
        // called. The test changes that flag between its cases.
        ON_CALL(*user, deleteAccount()).WillByDefault([this]() {
            order << "deleteAccount";
            return readyTask(Either<bool>(deletionSent));
        });
        ON_CALL(*content, fetchContent(_)).WillByDefault(ReturnTask(Either<AgreementModel>(AgreementModel{})));
        ON_CALL(*main, fetchFAQList(_, _)).WillByDefault(ReturnTask(Either<PaginationModel<FaqModel>>({})));
        ON_CALL(*main, fetchVpnCountries(_))
            .WillByDefault(ReturnTask(Either<PaginationModel<ServerCountryModel>>({})));
        // The value carries no information; it lets the call serve as the initializer of a member.
        return true;
    }

    MainStoreTest()
    {
        // Records the disconnect and drops the status at once, so that order shows whether the VPN
        // went down before the deletion request.
        vpn->onDisconnect = [this]() {
            order << "disconnect";
            vpn->setStatus(VPNStatus::disconnected);
        };
        // Flushed after all members exist and the hook is set, so each test starts with the work
        // the constructors queued on the timers behind it.
        timers.flush();
    }

    // The localization scope is one instance for the whole process, so it is reset to keep these
    // texts from leaking into later tests.
    ~MainStoreTest() override { LocalizationScope::instance().reset(); }

    QString location() const { return router.location(); }
    // The extra data passed along with the current route, for example showVipOnly for the
    // subscriptions list.
    QVariantMap extra() const { return router.matches().extra.toMap(); }

    FakeTimerService timers;
    Router router{desktopRouteTable({})};
    NavigationService navigation{timers, nullptr};
    QObject host;
    std::shared_ptr<NiceMock<MockAppConfigRepository>> configRepository =
        std::make_shared<NiceMock<MockAppConfigRepository>>();
    std::shared_ptr<NiceMock<MockClientLogRepository>> logs = std::make_shared<NiceMock<MockClientLogRepository>>();
    AppConfigStore config{std::make_shared<AppConfigService>(
                              std::make_shared<FetchAppConfigUseCase>(configRepository),
                              std::make_shared<ReadClientLogDeviceIdUseCase>(logs),
                              []() { return AppConfigService::PackageInfo{"1.5.1", "151"}; }),
                          timers};
    std::shared_ptr<FakeUrlLauncher> launcher = std::make_shared<FakeUrlLauncher>();
    std::shared_ptr<NiceMock<MockAuthRepository>> auth = std::make_shared<NiceMock<MockAuthRepository>>();
    std::shared_ptr<NiceMock<MockUserRepository>> user = std::make_shared<NiceMock<MockUserRepository>>();
    std::shared_ptr<NiceMock<MockCatalogRepository>> content = std::make_shared<NiceMock<MockCatalogRepository>>();
    std::shared_ptr<NiceMock<MockMainRepository>> main = std::make_shared<NiceMock<MockMainRepository>>();
    FakeRequestFailureHandler requests;
    FakeAccountNotifications notifications;
    RecordingEventSink events;
    // Calls in the order they arrived, written by the VPN hook and the deleteAccount mock.
    QStringList order;
    // False imitates a server that answers the deletion request without accepting it.
    bool deletionSent = true;
    // Exists for its initializer, which runs configure() at exactly this point. Moved above the
    // mocks, it would use members not yet constructed; moved below the services, their
    // constructors would call unprepared mocks.
    bool configured = configure();
    MainService mainService{std::make_shared<FetchIsAuthUseCase>(auth), config, launcher,
                            MainService::Links{"https://tavix.example", "help+desk@tavix.example", "webmail.example",
                                               QUrl("https://t.example/bot")}};
    UserService userService{auth, user, requests, notifications, events, navigation, timers};
    CatalogService catalog{CatalogService::UseCases{std::make_shared<FetchIsAuthUseCase>(auth),
                                                    std::make_shared<FetchContentUseCase>(content),
                                                    std::make_shared<FetchFaqListUseCase>(main),
                                                    std::make_shared<FetchVpnCountriesUseCase>(main)},
                           requests};
    std::shared_ptr<FakeVpnControl> vpn = std::make_shared<FakeVpnControl>();
    // Counts how often the store starts the callback passed as its main flow.
    int mainFlows = 0;
    // Declared last because it receives raw pointers to the members above. Members are destroyed
    // in reverse order, so the store goes before anything it points to.
    MainStore store{MainStore::Collaborators{&mainService, vpn.get(),
                                             [this]() -> QCoro::Task<> {
                                                 ++mainFlows;
                                                 co_return;
                                             },
                                             &userService, &catalog, &navigation}};
};

TEST_F(MainStoreTest, FollowsTheServiceAndLoadsTheMainDataOnlyWithASession)
{
    EXPECT_TRUE(store.isAuth());
    // Set on the service and read back through the store, which has to follow it.
    mainService.setNavigationBlock(SidebarItems::servers, 1);
    EXPECT_EQ(store.navigationOpenBlock(), SidebarItems::servers);
    EXPECT_EQ(store.indexCurrentNavigationBlock(), 1);

    await(store.init());
    EXPECT_EQ(mainFlows, 1);
    // init() asks about the session again, so the second run sees no session and the count stays
    // at 1.
    ON_CALL(*auth, fetchIsAuth()).WillByDefault(ReturnTask(false));
    await(store.init());
    EXPECT_EQ(mainFlows, 1);
}

TEST_F(MainStoreTest, MenusWithoutAndWithTheBillingFeature)
{
    // Four entries before the billing feature; the updates below append vip as the last one.
    EXPECT_EQ(store.sidebarItems().size(), 4);
    store.setNavigationBlock(SidebarItems::settings, 2);
    EXPECT_EQ(location(), "/settings_route");
    EXPECT_EQ(store.settingsOpenMenu(), SettingsMenuItems::settings);

    // Added one after the other, the later entry ends up first: balance stands before
    // mySubscriptions in the list below and is also the open entry.
    store.updatePersonalMenuParameters(SettingsMenuItems::mySubscriptions);
    store.updatePersonalMenuParameters(SettingsMenuItems::balance);
    store.addSettingsMenuParameterToEnd();
    store.updateSettingsMenuParameters();
    store.updateSidebarParameters();
    // The updates put vip at the head of this menu and moreActions at its end. The open entry
    // moves from settings to vip.
    EXPECT_EQ(store.settingsMenuItems(),
              (QList<S>{S::vip, S::settings, S::faq, S::contacts, S::support, S::about, S::appLogs, S::v2rayLogs,
                        S::moreActions}));
    EXPECT_EQ(store.personalSettingsMenuItems(),
              (QList<S>{S::balance, S::mySubscriptions, S::refferals, S::devices, S::connectionHistory, S::account,
                        S::exit}));
    EXPECT_EQ(store.sidebarItems().last(), SidebarItems::vip);
    EXPECT_EQ(store.settingsOpenMenu(), S::vip);
    EXPECT_EQ(store.personalSettingsOpenMenu(), S::balance);

    // Opening the personal block goes to the page of its open entry, here balance.
    store.setNavigationBlock(SidebarItems::personalSettings, 3);
    EXPECT_EQ(location(), "/balance");
    // The vip sidebar entry is a shortcut, not a block of its own. Called with index 4, it leaves
    // settings open at index 1 with vip selected in its menu, and the route's extra data asks for
    // the VIP list only.
    store.setNavigationBlock(SidebarItems::vip, 4);
    EXPECT_EQ(store.navigationOpenBlock(), SidebarItems::settings);
    EXPECT_EQ(store.indexCurrentNavigationBlock(), 1);
    EXPECT_EQ(store.settingsOpenMenu(), S::vip);
    EXPECT_EQ(location(), "/subscriptions_list");
    EXPECT_EQ(extra().value("showVipOnly"), true);
    EXPECT_EQ(extra().value("isNotBackground"), true);
}

TEST_F(MainStoreTest, MoreActionsOpensTheTariffsAndKeepsTheOpenEntry)
{
    store.setSettingsNavigationMenu(S::faq);
    store.setSettingsNavigationMenu(S::moreActions);
    // moreActions launches a link instead of opening a page, so the entry chosen before it stays
    // open.
    EXPECT_EQ(store.settingsOpenMenu(), S::faq);
    ASSERT_EQ(launcher->launched.size(), 1);
    EXPECT_EQ(launcher->launched[0].toString(), "https://tavix.example#tarifs");
    EXPECT_FALSE(navigation.snackBarVisible());

    // A held configuration without a tariffs link: no fallback, the snack bar.
    CachedAppConfig cached;
    cached.config.ttl = std::chrono::seconds(3600);
    cached.fetchedAt = timers.now();
    ON_CALL(*configRepository, fetch(_, _, _)).WillByDefault(ReturnTask(Either<std::optional<CachedAppConfig>>(cached)));
    await(config.refresh());
    store.setSettingsNavigationMenu(S::moreActions);
    // Still the one launch from before: the failed attempt never reached the launcher and shows up
    // only as the message.
    EXPECT_EQ(launcher->launched.size(), 1);
    EXPECT_TRUE(navigation.snackBarVisible());
    EXPECT_EQ(navigation.snackBarMessage(), AppLocalizations::of()->unableToOpenLink());
}

TEST_F(MainStoreTest, OverlayFlagsDecideTheActiveDialog)
{
    // Without an argument the call toggles the flag: the first one shows the dialog, the second
    // hides it.
    store.setIsShowLogoutDialog();
    EXPECT_EQ(store.activeDialog(), ActiveDialog::logout);
    store.setIsShowLogoutDialog();
    EXPECT_EQ(store.activeDialog(), ActiveDialog::none);

    store.setIsShowSentFeedbackDialog(true);
    EXPECT_EQ(store.activeDialog(), ActiveDialog::feedback);
    store.setIsShowLogoutDialog(false);  // any flag switched off clears it
    EXPECT_EQ(store.activeDialog(), ActiveDialog::none);

    store.setIsShowDeleteAccountDialog(true);
    // Navigating also closes a pending dialog, so a delete prompt does not stay open over another
    // page.
    store.setNavigationBlock(SidebarItems::home, 0);
    EXPECT_FALSE(store.isShowDeleteAccountDialog());
    EXPECT_EQ(store.activeDialog(), ActiveDialog::none);
    EXPECT_EQ(location(), "/home");
}

TEST_F(MainStoreTest, DeletionDisconnectsFirstAndShowsTheNotice)
{
    struct Case {
        VPNStatus status;
        bool sent;
        QStringList order;
        ActiveDialog::Value dialog;
    };
    // The VPN is disconnected only if it was connected, and before the request goes out. In the
    // last row the request is not accepted: the disconnect has still happened, but no notice is
    // shown.
    const Case cases[] = {
        {VPNStatus::connected, true, {"disconnect", "deleteAccount"}, ActiveDialog::deleteAccountEmailSent},
        {VPNStatus::disconnected, true, {"deleteAccount"}, ActiveDialog::deleteAccountEmailSent},
        {VPNStatus::connected, false, {"disconnect", "deleteAccount"}, ActiveDialog::none},
    };
    for (const Case& c : cases) {
        // The rows share one fixture, so each sets the log, the status and the answer anew. The
        // first row, for instance, leaves the VPN disconnected.
        order.clear();
        vpn->setStatus(c.status);
        deletionSent = c.sent;
        store.setIsShowDeleteAccountDialog(true);
        await(store.deleteAccount());
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(store.activeDialog(), c.dialog);
        // The confirmation prompt closes whether or not the request was accepted.
        EXPECT_FALSE(store.isShowDeleteAccountDialog());
    }

    // Closing the notice is what ends the session and leads to the sign-in page.
    await(store.closeAfterAccountDeletion());
    EXPECT_EQ(store.activeDialog(), ActiveDialog::none);
    EXPECT_EQ(location(), "/auth");
    EXPECT_FALSE(userService.hasActiveSession());
}

TEST_F(MainStoreTest, AFailedMailProgramStillReauthenticates)
{
    // Loads the user service first, so the flow starts from a signed-in state.
    await(userService.init());
    launcher->throws = true;
    EXPECT_THROW(await(store.openEmailAfterAccountDeletion()), std::runtime_error);
    // The exception reaches the caller, yet the move to the sign-in page has happened all the
    // same.
    EXPECT_EQ(location(), "/auth");
}

TEST_F(MainStoreTest, ContactsOpenTheirLinksOrShowTheSnackBar)
{
    launcher->mailProgram = false;
    await(store.openContactEmail());
    ASSERT_EQ(launcher->launched.size(), 1);
    EXPECT_EQ(launcher->launched[0].toEncoded(),
              "https://webmail.example/mail/?view=cm&fs=1&to=help%2Bdesk%40tavix.example");

    // Here the launcher declines without throwing, which the store reports in the snack bar.
    launcher->opens = false;
    await(store.openTelegramBot());
    EXPECT_TRUE(navigation.snackBarVisible());

    // Support is a page of the app, so it is reached by navigation and also becomes the open
    // settings entry.
    store.openSupport();
    EXPECT_EQ(location(), "/support");
    EXPECT_EQ(store.settingsOpenMenu(), S::support);
}

}  // namespace
