// History, device sessions and the catalog against the stand-in service on loopback HTTPS, through
// the data package's repositories.
#include "tavix_app/app/app_config/app_config_auth_coordinator.h"
#include "tavix_app/app/app_config/app_config_service.h"
#include "tavix_app/app/app_config/app_config_store.h"
#include "tavix_app/app/catalog/catalog_service.h"
#include "tavix_app/app/catalog/catalog_store.h"
#include "tavix_app/app/devices/device_sessions_service.h"
#include "tavix_app/app/devices/device_sessions_store.h"
#include "tavix_app/app/history/connection_history_service.h"
#include "tavix_app/app/history/connection_history_store.h"

#include "data/src/dev/dev_config.h"
#include "data/src/endpoints/api_failover_service.h"
#include "data/src/repositories/source/remote/client/base/http_client_builder.h"
#include "data/src/repositories/source/remote/client/endpoint_server_api_client.h"
#include "data/src/repositories/source/remote/endpoint_api_service.h"
#include "data/src/repositories/source/remote/endpoint_remote_data_source.h"
#include "data/src/repositories/source/remote/endpoint_trusted_keys.h"
#include "data/testing/standin_service_test.h"
#include "domain/src/repositories/endpoint_connection_repository.h"
#include "domain/src/repositories/endpoint_repository.h"
#include "domain/src/use_cases/endpoint/endpoint_use_case.h"
#include "tavix_app/app/app_config/app_config_endpoint_coordinator.h"
#include "tavix_app/app/endpoints/endpoint_service.h"
#include "tavix_app/app/endpoints/endpoint_store.h"
#include "tavix_app/app/logic/backend_asset_service.h"
#include "domain/src/repositories/app_config_repository.h"
#include "domain/src/repositories/auth_repository.h"
#include "domain/src/repositories/client_log_repository.h"
#include "domain/src/use_cases/app_config/fetch_app_config_use_case.h"
#include "domain/src/use_cases/client_log/read_client_log_device_id_use_case.h"
#include "tavix_app/app/logic/app_event_bus.h"
#include "domain/src/repositories/catalog_repository.h"
#include "domain/src/repositories/main_repository.h"
#include "domain/src/repositories/user_repository.h"
#include "domain/src/use_cases/auth/fetch_is_auth_use_case.h"
#include "domain/src/use_cases/catalog/fetch_content_use_case.h"
#include "domain/src/use_cases/main/fetch_faq_list_use_case.h"
#include "domain/src/use_cases/main/fetch_vpn_countries_use_case.h"
#include "domain/src/use_cases/user/delete_device_session_use_case.h"
#include "domain/src/use_cases/user/delete_other_device_sessions_use_case.h"
#include "domain/src/use_cases/user/fetch_connection_history_use_case.h"
#include "domain/src/use_cases/user/fetch_device_sessions_use_case.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_locale_backend.h"
#include "tavix_app/testing/fake_request_failure_handler.h"

#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;

namespace {

// Runs the services and stores over the real repositories from the locator, signed in as the demo
// user. Network replies arrive in real time while refresh schedules follow the virtual timers, so
// tests move time with advance() and then wait for a visible result with pumpUntil().
class MainStoresStandin : public StandinServiceTest {
public:
    // Hides the base class's static function of the same name, which GoogleTest would otherwise
    // call, so it has to call that one itself. RecoveryCodeStandin inherits it.
    static void SetUpTestSuite()
    {
        // A path already set in the environment wins over the built-in one. It has to be in place
        // before the base class's suite setup runs.
        if (qEnvironmentVariableIsEmpty("TAVIX_SERVICE_STANDIN")) {
            qputenv("TAVIX_SERVICE_STANDIN", TAVIX_STANDIN_EXECUTABLE);
        }
        StandinServiceTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        StandinServiceTest::SetUp();
        // A skip in the base SetUp() only returns from that function, so it has to be checked here
        // before the locator is used.
        if (IsSkipped()) {
            return;
        }
        auth = locator.get<AuthRepository>();
        user = locator.get<UserRepository>();
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // a session.
        ASSERT_EQ(run(auth->requestLogin(QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME),
                                         QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD))),
                  Either<bool>(true));
    }

    // Builds a new service on each call. It needs auth, which the SetUp() of this class fills.
    std::shared_ptr<CatalogService> makeCatalog()
    {
        return std::make_shared<CatalogService>(
            CatalogService::UseCases{std::make_shared<FetchIsAuthUseCase>(auth),
                                     std::make_shared<FetchContentUseCase>(locator.get<CatalogRepository>()),
                                     std::make_shared<FetchFaqListUseCase>(locator.get<MainRepository>()),
                                     std::make_shared<FetchVpnCountriesUseCase>(locator.get<MainRepository>())},
            *requests);
    }

    // Each call gives an independent store over the same repository, so a second one can play a
    // later start of the app that finds the first one's cached copy.
    std::unique_ptr<AppConfigStore> makeConfigStore()
    {
        return std::make_unique<AppConfigStore>(
            std::make_shared<AppConfigService>(
                std::make_shared<FetchAppConfigUseCase>(locator.get<AppConfigRepository>()),
                std::make_shared<ReadClientLogDeviceIdUseCase>(locator.get<ClientLogRepository>()),
                []() { return AppConfigService::PackageInfo{QStringLiteral("1.5.1"), QStringLiteral("151")}; }),
            *timers);
    }

    // Moves virtual time in steps, letting the requests it starts finish.
    void advance(std::chrono::seconds by)
    {
        // Moving the time only starts the requests; their replies need the event loop. The fixed
        // number of rounds gives them a chance to arrive without a condition to wait for, so a
        // caller that expects a certain reply still uses pumpUntil() afterwards.
        timers->advance(by);
        pumpUntil([]() { return true; });
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::processEvents();
        }
    }

    // Reads the language from the request the service received last, not from any state in the
    // client.
    QString lastFaqLanguage()
    {
        return service->header(lastRequest(QStringLiteral("/api/faq")), u"accept-language");
    }

    std::shared_ptr<AuthRepository> auth;
    std::shared_ptr<UserRepository> user;
    // Collects the failures that services report, so a test can check that there were none.
    std::shared_ptr<FakeRequestFailureHandler> requests = std::make_shared<FakeRequestFailureHandler>();
};

TEST_F(MainStoresStandin, ConfigCachedThenFetchedByItsTtlAndA404StopsUntilASignIn)
{
    const QString config = QStringLiteral("/api/app/config");
    auto first = makeConfigStore();
    run(first->initialize());
    ASSERT_TRUE(first->config().has_value());
    EXPECT_EQ(first->config()->config.ttl, std::chrono::seconds(3600));
    EXPECT_EQ(count(config), 1);

    // A later start shows the cached copy although the server fails.
    service->addFault({{QStringLiteral("path"), config}, {QStringLiteral("status"), 500}, {QStringLiteral("times"), 1}});
    auto second = makeConfigStore();
    run(second->initialize());
    // The later start still asks the server, so the count goes from 1 to 2. That request uses up
    // the single fault, and the configuration now held can only be the cached one.
    EXPECT_EQ(count(config), 2);
    ASSERT_TRUE(second->config().has_value());
    EXPECT_EQ(second->failureCount(), 1);
    // Gone before time moves, so the requests counted below come from the first store alone.
    second.reset();

    // The time-to-live.
    advance(std::chrono::seconds(3590));
    // 3590 s is ten short of the 3600 s lifetime, so there is no new request; the next 10 s reach
    // it and bring the third.
    EXPECT_EQ(count(config), 2);
    advance(std::chrono::seconds(10));
    // The server counts a request before the client has handled the reply. Waiting for the next
    // schedule as well makes sure the coming jump in time has a refresh to trigger.
    pumpUntil([&]() { return count(config) == 3 && first->isRefreshScheduled(); });
    EXPECT_EQ(count(config), 3);

    // A client error stops the refreshes until a sign-in.
    service->addFault({{QStringLiteral("path"), config}, {QStringLiteral("status"), 404}, {QStringLiteral("times"), 1}});
    advance(std::chrono::seconds(3600));
    pumpUntil([&]() { return first->isStopped(); });
    EXPECT_TRUE(first->isStopped());
    advance(std::chrono::seconds(24 * 3600));
    // The request that got the 404 was the fourth. A whole day, 24 lifetimes, adds none.
    EXPECT_EQ(count(config), 4);

    AppEventBus bus;
    AppConfigAuthCoordinator coordinator(*first, bus);
    // Initialized before the event is sent, so that the coordinator is there to receive it.
    coordinator.initialize();
    bus.emitEvent(AppEvent::auth(AuthEventType::login));
    // The login brings the fifth request and, once it is answered, a running schedule again.
    pumpUntil([&]() { return count(config) == 5 && first->config().has_value() && first->isRefreshScheduled(); });
    EXPECT_FALSE(first->isStopped());
    EXPECT_TRUE(first->config().has_value());
}

TEST_F(MainStoresStandin, HistoryPagesThenAPeriod)
{
    // The picker takes its today from the virtual clock, while the dates below come from the
    // system clock. The two must agree.
    timers->setWallClock(QDateTime::currentDateTime());  // the period picker's today
    auto service = std::make_shared<ConnectionHistoryService>(std::make_shared<FetchConnectionHistoryUseCase>(user),
                                                              requests, ConnectionHistoryService::Countries{});
    ConnectionHistoryStore store(service, timers, std::make_shared<FakeFrameScheduler>(), {});
    // Building the store is enough to start the first page; there is no explicit load here.
    pumpUntil([&]() { return !service->isLoading(); });
    EXPECT_EQ(store.sortedItems().size(), 25);
    EXPECT_TRUE(store.hasMore());
    EXPECT_FALSE(store.groups().isEmpty());

    // This scroll report makes the store fetch the next page. The first held 25 entries and the
    // second brings 15, which makes 40 and leaves no more.
    store.reportScroll(1000, 100, 0, {});
    pumpUntil([&]() { return !service->isLoadingMore(); });
    EXPECT_EQ(store.sortedItems().size(), 40);
    EXPECT_FALSE(store.hasMore());
    EXPECT_TRUE(requests->failures.isEmpty());

    // The last two local days.
    const QDate today = QDate::currentDate();
    // The later day is picked first on purpose: the request must still carry the earlier one as
    // date_from.
    store.selectPeriodDay(today);
    store.selectPeriodDay(today.addDays(-1));
    store.applySelectedPeriod();
    pumpUntil([&]() { return !service->isLoading(); });
    const QJsonObject query = lastRequest(QStringLiteral("/api/user/connection_history")).value("query").toObject();
    EXPECT_EQ(query.value("date_from").toString(), today.addDays(-1).toString(Qt::ISODate));
    EXPECT_EQ(query.value("date_to").toString(), today.toString(Qt::ISODate));
    EXPECT_FALSE(store.sortedItems().isEmpty());
    // Fewer than the 40 loaded without a period, so the filter did narrow the list.
    EXPECT_LT(store.sortedItems().size(), 40);
    for (const auto& group : store.groups()) {
        // The period starts one day back, but a group dated two days back is accepted: an entry
        // early on a day in the service's zone can still belong to the previous local date.
        EXPECT_GE(group.date, today.addDays(-2));  // a period day in the service's zone
    }
}

TEST_F(MainStoresStandin, SessionsDeletedOneThenAllOthers)
{
    // A second sign-in: this client's session is the newer one.
    ASSERT_EQ(run(auth->requestLogin(QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME),
                                     QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD))),
              Either<bool>(true));
    NavigationService navigation(*timers, nullptr);
    auto service = std::make_shared<DeviceSessionsService>(
        DeviceSessionsService::UseCases{std::make_shared<FetchDeviceSessionsUseCase>(user),
                                        std::make_shared<DeleteDeviceSessionUseCase>(user),
                                        std::make_shared<DeleteOtherDeviceSessionsUseCase>(user)},
        requests);
    DeviceSessionsStore store(service, navigation);
    pumpUntil([&]() { return !store.isLoading(); });
    // Three are needed for the steps below: the current session, one to delete alone, and at least
    // one left for deleteOtherSessions().
    ASSERT_GE(store.sessions().size(), 3);
    EXPECT_TRUE(store.sessions().first().isCurrent);
    EXPECT_TRUE(store.canDeleteOthers());

    // The id is copied first, because the deletion changes the list it comes from.
    const qint64 other = store.sessions().last().id;
    run(service->delete_(other));
    // The deletion went through the service, and the store's list has to follow without a reload.
    EXPECT_FALSE(std::any_of(store.sessions().cbegin(), store.sessions().cend(),
                             [&](const auto& s) { return s.id == other; }));

    run(service->deleteOtherSessions());
    ASSERT_EQ(store.sessions().size(), 1);
    EXPECT_TRUE(store.sessions().first().isCurrent);
    // Loads the list again, since the checks above could pass on a change made only in the client.
    store.load();
    pumpUntil([&]() { return !store.isLoading(); });
    EXPECT_EQ(store.sessions().size(), 1);  // the server agrees
    EXPECT_TRUE(requests->failures.isEmpty());
}

TEST_F(MainStoresStandin, DocumentsAndQuestionsInRussianThenEnglish)
{
    // The stored interface language is what the requests carry.
    const auto main = locator.get<MainRepository>();
    // Stored before the locale service and the catalog are built, so that their first requests
    // already go out in Russian.
    run(main->updateLocalization(QStringLiteral("RU")));
    auto locale = std::make_shared<LocaleService>(std::make_shared<FetchLocalizationUseCase>(main),
                                                  std::make_shared<UpdateLocalizationUseCase>(main),
                                                  std::make_shared<FakeAppConfigSource>(), QLocale(QLocale::English));
    run(locale->init());
    auto catalog = makeCatalog();
    CatalogStore store(catalog, locale);
    // Both lists load in the background from the moment the catalog is built, so the checks wait
    // for the questions and the countries.
    pumpUntil([&]() { return !catalog->isLoadingFAQList() && !catalog->allCountries().isEmpty(); });
    EXPECT_FALSE(store.policyContent().isEmpty());
    EXPECT_FALSE(store.agreementContent().isEmpty());
    ASSERT_FALSE(catalog->faqList().isEmpty());
    EXPECT_EQ(lastFaqLanguage().toLower(), "ru");
    // Kept as a copy, because the change of language replaces the list.
    const QString russian = catalog->faqList().first().question;
    EXPECT_FALSE(catalog->vpnCountries().isEmpty());

    // Changing the language must load the questions again. The header shows what was asked for,
    // and the changed text shows that the new answer replaced the old one.
    run(locale->changeLocalization(LanguageFlags::english));
    pumpUntil([&]() { return !catalog->isLoadingFAQList(); });
    EXPECT_EQ(lastFaqLanguage().toLower(), "en");
    ASSERT_FALSE(catalog->faqList().isEmpty());
    EXPECT_NE(catalog->faqList().first().question, russian);
    // The store exposes the questions as a model of its own, which must have followed the reload.
    EXPECT_EQ(store.faqList()->count(), catalog->faqList().size());
}

// No developer base: the client trusts the stand-in's catalog keys and reaches it only through
// an imported recovery code.
class RecoveryCodeStandin : public MainStoresStandin {
public:
    void SetUp() override
    {
        // Calls the StandinServiceTest version directly and so leaves out the demo sign-in of
        // MainStoresStandin. As a result auth and user stay null in these tests, and
        // makeCatalog(), which needs auth, is not usable here.
        StandinServiceTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        trustStandinCatalog();
        run(locator.get<DevConfig>()->setBaseUrl(QString()));
        endpoints = std::make_shared<EndpointService>(std::make_shared<EndpointUseCase>(
            locator.get<EndpointRepository>(), locator.get<EndpointConnectionRepository>()));
        store = std::make_shared<EndpointStore>(endpoints);
    }

    // Asks the service anew on each call, so a code fetched after the catalog was changed matches
    // the changed catalog.
    QString recoveryCode()
    {
        return service->call("GET", QStringLiteral("/control/recovery_code")).json().toObject().value("code").toString();
    }

    std::shared_ptr<EndpointService> endpoints;
    std::shared_ptr<EndpointStore> store;
};

TEST_F(RecoveryCodeStandin, ACodeMovesTheBaseThenTheConfigAndTheAssetsFollow)
{
    const QString config = QStringLiteral("/api/app/config");
    // Deliberately not initialized here: the single configuration request counted at the end must
    // come from the coordinator reacting to the new base.
    auto configStore = makeConfigStore();
    AppConfigEndpointCoordinator coordinator(*endpoints, *configStore);
    // Must listen before the code is imported, or the change of base would pass unnoticed.
    coordinator.initialize();
    BackendAssetService assets(BackendAssetService::apiBase(locator.get<DevConfig>(), locator.get<ApiFailoverService>()));
    const QString flag = QStringLiteral("/media/flag.svg");
    // The origin an asset address lies on (empty for none of the stand-in's).
    const auto standinOrigin = [&](const QString& address) {
        const QString origin = address.endsWith(flag) ? address.chopped(flag.size()) : QString();
        return service->origins().contains(origin) ? origin : QString();
    };
    EXPECT_EQ(standinOrigin(assets.resolve(flag)), QString());

    const bool imported = run(store->importCode(recoveryCode()));
    ASSERT_TRUE(imported);
    EXPECT_FALSE(store->isCodeInvalid());
    EXPECT_FALSE(store->isConnectionFailed());
    // The catalog names every base of the stand-in; whichever answers first is the one chosen.
    EXPECT_NE(standinOrigin(assets.resolve(flag)), QString()) << assets.resolve(flag).toStdString();
    // Waits for the held configuration too, because the request is counted before its reply is
    // processed.
    pumpUntil([&]() { return count(config) >= 1 && configStore->config().has_value(); });
    EXPECT_EQ(count(config), 1);
    EXPECT_TRUE(configStore->config().has_value());
}

TEST_F(RecoveryCodeStandin, ARejectedCodeAndAnUnreachableBaseSetTheirFlags)
{
    // A code that cannot be read is reported as invalid only; it must not look like a connection
    // problem.
    EXPECT_FALSE(run(store->importCode(QStringLiteral("TAVIX1:not-a-code"))));
    EXPECT_TRUE(store->isCodeInvalid());
    EXPECT_FALSE(store->isConnectionFailed());

    // A catalog signed by the service whose only API origin is closed.
    QString dead;
    {
        // A second process is started just to learn an address. It is destroyed at the end of this
        // block, which leaves an origin where nothing answers.
        StandinServiceProcess stopped;
        ASSERT_TRUE(stopped.start());
        dead = stopped.origins().value(0);
    }
    service->call("POST", QStringLiteral("/control/catalog"), QJsonObject{{QStringLiteral("api"), QJsonArray{dead}}});
    // Clears the flag left by the first code, so the checks below speak for the second import
    // alone.
    store->clearError();
    EXPECT_FALSE(run(store->importCode(recoveryCode())));
    // This code is readable and correctly signed, so only the connection flag may be set.
    EXPECT_TRUE(store->isConnectionFailed());
    EXPECT_FALSE(store->isCodeInvalid());
}

}  // namespace
