/*
 * Checks what MainService reports about sign-in and navigation, and which addresses it hands to
 * the URL launcher, using mocked repositories with a fake timer and launcher. The fixture builds a
 * real AppConfigStore over the mocks and gives it to the service, so a test changes the service's
 * links by refreshing that store. No configuration is held until holdConfig() runs, and the
 * built-in links are tested in that state. Launched addresses collect in the fake launcher, whose
 * list is cleared between steps.
 */
#include "tavix_app/app/app_config/app_config_service.h"
#include "tavix_app/app/app_config/app_config_store.h"
#include "tavix_app/app/logic/main_service.h"

#include "tavix_app/testing/fake_url_launcher.h"

#include "data/tests/error_log_capture.h"
#include "domain/src/use_cases/app_config/fetch_app_config_use_case.h"
#include "domain/src/use_cases/auth/fetch_is_auth_use_case.h"
#include "domain/src/use_cases/client_log/read_client_log_device_id_use_case.h"
#include "domain/testing/mock_app_config_repository.h"
#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/mock_client_log_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavix;
using tavix::testing::await;
using tavix::testing::ReturnTask;
using ::testing::_;
using ::testing::NiceMock;

namespace {

using FetchResult = Either<std::optional<CachedAppConfig>>;

class MainServiceTest : public ::testing::Test {
protected:
    // The member initializers run before this body, so the defaults set here only reach calls made
    // later. The auth mock goes into the service during initialization and is therefore prepared
    // inside signedIn().
    MainServiceTest()
    {
        ON_CALL(*repository, readCached(_, _, _)).WillByDefault(ReturnTask(std::optional<CachedAppConfig>()));
        ON_CALL(*logs, readDeviceId()).WillByDefault(ReturnTask(Either<QString>(QString())));
    }

    // Makes the next fetch succeed with these links and waits for the refresh, so the store
    // already holds them on return.
    void holdConfig(AppLinksConfig links)
    {
        CachedAppConfig cached;
        cached.config.links = std::move(links);
        cached.config.ttl = std::chrono::seconds(3600);
        // Stamped from the fake clock that the store also gets, so the 3600 s lifetime starts at
        // the test's own present.
        cached.fetchedAt = timers.now();
        ON_CALL(*repository, fetch(_, _, _)).WillByDefault(ReturnTask(FetchResult(cached)));
        await(config.refresh());
    }

    tavix::testing::FakeTimerService timers;
    // Sets the answer before handing out the mock, because the service's initializer below already
    // needs a prepared one.
    static std::shared_ptr<tavix::testing::MockAuthRepository> signedIn()
    {
        auto auth = std::make_shared<NiceMock<tavix::testing::MockAuthRepository>>();
        ON_CALL(*auth, fetchIsAuth()).WillByDefault(ReturnTask(true));
        return auth;
    }
    // The two mocks stand above the store because members are initialized in declaration order and
    // the store's use cases copy these pointers.
    std::shared_ptr<NiceMock<tavix::testing::MockAppConfigRepository>> repository =
        std::make_shared<NiceMock<tavix::testing::MockAppConfigRepository>>();
    std::shared_ptr<NiceMock<tavix::testing::MockClientLogRepository>> logs =
        std::make_shared<NiceMock<tavix::testing::MockClientLogRepository>>();
    AppConfigStore config{std::make_shared<AppConfigService>(
                              std::make_shared<FetchAppConfigUseCase>(repository),
                              std::make_shared<ReadClientLogDeviceIdUseCase>(logs),
                              []() { return AppConfigService::PackageInfo{QStringLiteral("1.5.1"), QStringLiteral("151")}; }),
                          timers};
    std::shared_ptr<tavix::testing::FakeUrlLauncher> launcher = std::make_shared<tavix::testing::FakeUrlLauncher>();
    MainService service{std::make_shared<FetchIsAuthUseCase>(signedIn()), config, launcher,
                        MainService::Links{QStringLiteral("https://tavix.example"), QStringLiteral("help+desk@tavix.example"),
                                           QStringLiteral("webmail.example"), QUrl(QStringLiteral("https://t.example/bot"))}};
};

TEST_F(MainServiceTest, LearnsTheSignInOnceAndNavigatesInOneChange)
{
    timers.flush();
    EXPECT_TRUE(service.isAuth());

    // Observers never see the item without its index.
    QList<std::pair<SidebarItems::Value, int>> seen;
    // Both values are read inside the handler, so a signal sent between two separate writes would
    // record a mixed pair and fail the loop below.
    QObject::connect(&service, &MainService::navigationChanged,
                     [&]() { seen << std::pair{service.navigationOpenBlock(), service.indexCurrentNavigationBlock()}; });
    service.setNavigationBlock(SidebarItems::settings, 1);
    // Without this check the loop would pass on an empty list, that is, if no signal came at all.
    ASSERT_FALSE(seen.isEmpty());
    for (const auto& state : seen) {
        EXPECT_EQ(state, std::pair(SidebarItems::settings, 1));
    }
}

TEST_F(MainServiceTest, OpensOnlyHttpsExternalAddresses)
{
    struct Case {
        QString text;
        bool opened;
    };
    const Case cases[] = {
        {QStringLiteral("https://pay.example/checkout?id=1"), true},
        {QStringLiteral("http://pay.example/"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("pay.example/no-scheme"), false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Cleared for each row, so the size below counts this row's launches alone.
        launcher->launched.clear();
        EXPECT_EQ(await(service.openExternalUrl(c.text)), c.opened);
        // Checks the launcher as well as the result: a rejected address must not reach it at all.
        EXPECT_EQ(launcher->launched.size(), c.opened ? 1 : 0);
    }
}

TEST_F(MainServiceTest, APlatformFailureIsLoggedAndGivesFalse)
{
    launcher->throws = true;
    // Created before the call, so that it is in place when the failure is logged.
    ErrorLogCapture errors;
    EXPECT_FALSE(await(service.openTelegramBot()));
    EXPECT_FALSE(errors.reasons().isEmpty());
    // Unlike openTelegramBot(), which turns the exception into false, this call lets it through to
    // its caller.
    EXPECT_THROW(await(service.openEmailApp()), std::runtime_error);  // passed on
}

TEST_F(MainServiceTest, TariffsAndWebsiteComeFromTheConfigurationOrTheBuiltInSite)
{
    EXPECT_TRUE(await(service.openMoreActions()));  // nothing held: the built-in tariffs
    EXPECT_TRUE(await(service.openWebsite()));
    EXPECT_EQ(launcher->launched,
              (QList<QUrl>{QUrl(QStringLiteral("https://tavix.example#tarifs")), QUrl(QStringLiteral("https://tavix.example"))}));

    launcher->launched.clear();
    AppLinksConfig links;
    links.site = QStringLiteral("https://site.example/");
    // Only the site is set here, so the held configuration has no tariffs link.
    holdConfig(links);
    EXPECT_FALSE(await(service.openMoreActions()));  // held without plans: no fallback
    EXPECT_TRUE(await(service.openWebsite()));
    // A single entry shows that the refused tariffs call launched nothing.
    EXPECT_EQ(launcher->launched, QList<QUrl>{QUrl(QStringLiteral("https://site.example/"))});
}

TEST_F(MainServiceTest, ContactEmailFallsBackToWebMailWithTheAddressEncoded)
{
    EXPECT_TRUE(await(service.openContactEmail()));
    ASSERT_EQ(launcher->launched.size(), 1);
    EXPECT_EQ(launcher->launched[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(launcher->launched[0].path(), QStringLiteral("help+desk@tavix.example"));

    launcher->launched.clear();
    // With no mail program the same call must still succeed, through the web mail page.
    launcher->mailProgram = false;
    EXPECT_TRUE(await(service.openContactEmail()));
    ASSERT_EQ(launcher->launched.size(), 1);
    // Compared fully encoded so the escapes stay visible: help+desk must appear as help%2Bdesk,
    // since a bare plus in a query is commonly read as a space.
    EXPECT_EQ(launcher->launched[0].toString(QUrl::FullyEncoded),
              QStringLiteral("https://webmail.example/mail/?view=cm&fs=1&to=help%2Bdesk%40tavix.example"));
}

}  // namespace
