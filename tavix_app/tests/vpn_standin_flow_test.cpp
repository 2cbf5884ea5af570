// The VPN facade, store and connection service end to end: the data package's repositories
// against the stand-in service (a child process on loopback HTTPS), the engine adapter against
// the stand-in daemon, the product's waits on the virtual clock.
#include "veltra_singbox_client/testing/standin_fixture.h"

#include "data/src/dev/dev_config.h"
#include "data/src/di/service_registration.h"
#include "data/src/repositories/source/remote/client/base/http_client_builder.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "standins/service/testing/standin_service_process.h"
#include "domain/src/events/http_diagnostic_sink.h"
#include "domain/src/repositories/auth_repository.h"
#include "domain/src/repositories/user_repository.h"
#include "domain/src/repositories/vpn_repository.h"
#include "shared/config/service_locator.h"
#include "shared/testing/support/fake_connectivity_checker.h"
#include "tavix_app/app/logic/vpn/qt_config_http_client.h"
#include "tavix_app/app/logic/vpn/singbox_vpn_engine.h"
#include "tavix_app/app/logic/vpn/vpn_service.h"
#include "tavix_app/app/logic/vpn/vpn_store.h"
#include "tavix_app/testing/fake_request_failure_handler.h"
#include "tavix_app/testing/fake_vpn_account.h"
#include "tavix_app/testing/fake_vpn_ui_feedback.h"
#include "tavix_app/testing/recording_event_sink.h"

#include <QJsonArray>

namespace tavix::testing {
namespace {

using namespace std::chrono_literals;

const QString demoUser = QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME);
const QString demoPassword = QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD);

// Runs each stage's action directly and hands back its result, so an engine can be started without
// a connection service around it. The action is taken by value and so stays alive in the coroutine
// frame while it is awaited.
class PassingStages final : public EngineStageRunner {
public:
    QCoro::Task<bool> run(EngineStage, std::function<QCoro::Task<bool>()> action) override { co_return co_await action(); }
};

class SilentSink final : public HttpDiagnosticSink {
public:
    void record(qint64, const std::optional<QString>&, const QString&, std::optional<int>) override {}
};

class VpnStandinFlowTest : public StandinFixture {
public:
    static void SetUpTestSuite()
    {
        service = std::make_unique<StandinServiceProcess>();
        // A service that does not start is dropped and its error kept, so SetUp skips the tests
        // with that text instead of failing them.
        if (!service->start(QStringLiteral(TAVIX_STANDIN_EXECUTABLE))) {
            startError = service->error();
            service.reset();
        }
    }

    static void TearDownTestSuite() { service.reset(); }

    void SetUp() override
    {
        if (!service) {
            GTEST_SKIP() << "stand-in service: " << startError.toStdString();
        }
        StandinFixture::SetUp();
        // The arrow matters: this calls the process object's own reset, while service.reset()
        // would destroy the object that the later tests share.
        service->reset();
        // An aliasing shared pointer with no owner: the locator gets the fixture's timers without
        // the right to delete them. The HTTP client, the facade and the store take the same
        // timers, so their waits run on one clock.
        locator.registerSingleton<TimerService>(std::shared_ptr<TimerService>(std::shared_ptr<void>(), &timers));
        locator.registerSingleton<HttpDiagnosticSink>(std::make_shared<SilentSink>());
        finish(ServiceRegistration::init(locator, ServiceModule(dataDir.path())));
        // Set through a static function with the address of this test's timers, so TearDown has to
        // reset it before they go.
        HttpClientBuilder::setEnvironment(std::make_shared<QtHttpTransport>(service->caCertificates()), &timers);
        finish(locator.get<DevConfig>()->setBaseUrl(service->apiBase()));
        vpnRepository = locator.get<VPNRepository>();
        ASSERT_EQ(finish(locator.get<AuthRepository>()->requestLogin(demoUser, demoPassword)), Either<bool>(true));
        desktop = std::make_shared<SingboxDesktop>(environment);
        http = std::make_unique<QtConfigHttpClient>(timers, service->caCertificates());
    }

    void TearDown() override
    {
        // A skipped SetUp returned before the base class was set up, so nothing is taken down
        // either.
        if (IsSkipped()) {
            return;
        }
        // The store refers to the facade, so it goes first. It also goes before the disconnect: a
        // test may have tied a lambda over its own locals to the store's signal, and those locals
        // are gone by now.
        store.reset();
        if (vpn && vpn->vpnStatus() == VPNStatus::connected) {
            finish(vpn->disconnectRequest(false));
        }
        vpn.reset();
        HttpClientBuilder::resetEnvironment();
        StandinFixture::TearDown();
    }

    // The desktop is shared, so an engine built earlier in a test and the facade's own one work on
    // the same environment. The HTTP client stays owned by the fixture.
    std::unique_ptr<VpnEngine> engine(AppEventSink& bus, VpnConnectionService::TextCallback onFault,
                                      VpnConnectionService::TextCallback onLog,
                                      VpnConnectionService::OptionsCallback onOptions,
                                      VpnConnectionService::StatusCallback onStatus)
    {
        return createVpnEngine(bus, std::move(onFault), std::move(onLog), std::move(onOptions), std::move(onStatus),
                               VpnEngineServices{desktop, http.get(), VpnEngineTimings{}});
    }

    VpnService& makeFacade()
    {
        // The environment holds bare addresses of fixture members and a factory that captures
        // this, so the facade must not outlive the fixture.
        VpnService::Environment env{&timers, &requests, &feedback, connectivity,
                                    [this](AppEventSink& bus, auto onFault, auto onLog, auto onOptions, auto onStatus) {
                                        return engine(bus, onFault, onLog, onOptions, onStatus);
                                    }};
        vpn = std::make_unique<VpnService>(events, [](bool) {}, VpnUseCases::over(locator.get<VPNRepository>(), locator.get<AuthRepository>(), locator.get<UserRepository>()), env);
        return *vpn;
    }

    VpnStore& makeStore()
    {
        // Dereferences the facade, so makeFacade() must have run. A store can be dropped and built
        // again over the same facade.
        store = std::make_unique<VpnStore>(*vpn, account, [this] { ++sidebarOpened; }, feedback, timers);
        return *store;
    }

    // The facade with the VPN data loaded for the demo user, and a store over it.
    VpnStore& loaded()
    {
        makeFacade();
        finish(vpn->initDataMainFlow());
        makeStore();
        testing::settle();
        return *store;
    }

    // A condition that does not come true is recorded as a failure but does not stop the test.
    void waitFor(const std::function<bool()>& condition) { EXPECT_TRUE(driveUntil(condition)); }

    int journalCount(const QString& method, const QString& path)
    {
        int n = 0;
        // Reads the service's own record of requests, so it counts what arrived there and not what
        // the client meant to send. Entries for the path with another method are left out.
        for (const QJsonValue& entry : service->requests(path)) {
            n += entry.toObject().value(QStringLiteral("method")).toString() == method ? 1 : 0;
        }
        return n;
    }

    static inline std::unique_ptr<StandinServiceProcess> service;
    static inline QString startError;

    QTemporaryDir dataDir;
    ServiceLocator locator;
    std::shared_ptr<VPNRepository> vpnRepository;
    std::shared_ptr<SingboxDesktop> desktop;
    std::unique_ptr<QtConfigHttpClient> http;
    RecordingEventSink events;
    FakeRequestFailureHandler requests;
    FakeVpnUiFeedback feedback;
    std::shared_ptr<FakeConnectivityChecker> connectivity = std::make_shared<FakeConnectivityChecker>();
    FakeVpnAccount account;
    // The facade and the store come after the fakes and clients they refer to, and so are
    // destroyed before them.
    std::unique_ptr<VpnService> vpn;
    std::unique_ptr<VpnStore> store;
    int sidebarOpened = 0;
};

TEST_F(VpnStandinFlowTest, ASessionFoundAtStartWithAutoConnectOffIsStoppedFirst)
{
    // A session left running by an earlier run of the client.
    const Either<VpnConfigModel> order = finish(vpnRepository->setVpnConfig(true, 0, 0));
    ASSERT_TRUE(order.has_value());
    {
        // The block destroys the earlier engine and its sink while the daemon's session goes on,
        // which is the state the facade has to find.
        RecordingEventSink bus;
        auto earlier = engine(bus, {}, {}, {}, {});
        ASSERT_TRUE(finish(earlier->requestPermission()));
        PassingStages stages;
        finish(earlier->start(order->subUrl, stages));
    }
    makeFacade();
    finish(vpn->initialization());
    EXPECT_EQ(vpn->vpnStatus(), VPNStatus::disconnected);
    EXPECT_TRUE(daemonCalls().contains(QStringLiteral("StopService")));
    // The stop must reach the service as well as the daemon, and once.
    EXPECT_EQ(journalCount(QStringLiteral("POST"), QStringLiteral("/api/network/stop")), 1);
}

TEST_F(VpnStandinFlowTest, TheDataLoadsAndATapConnects)
{
    loaded();
    const qsizetype listed = vpn->freeServers().size() + vpn->premiumServers().size() + vpn->privateServers().size();
    EXPECT_FALSE(vpn->isErrorInitData());
    EXPECT_GT(vpn->freeServers().size(), 0);
    EXPECT_GT(vpn->premiumServers().size(), 0);
    // The speed tests may go on after the load has finished, so their number is waited for. Since
    // the map has one entry per id, the journal count below is what rules out repeated tests.
    waitFor([&] { return vpn->speedTests().size() == listed; });
    EXPECT_EQ(journalCount(QStringLiteral("POST"), QStringLiteral("/api/network/test_speed")), listed)
        << "one speed test per server";
    EXPECT_EQ(store->filteredFreeServers().size(), vpn->freeServers().size());

    Started<> tap(store->actionConnectVpn());
    waitFor([&] { return tap.done(); });
    tap.rethrow();
    waitFor([&] { return store->stateVpn() == VPNStatus::connected; });
    EXPECT_TRUE(daemonCalls().contains(QStringLiteral("StartService")));
    EXPECT_FALSE(store->currentConnectCountryIp().isEmpty());
}

TEST_F(VpnStandinFlowTest, ChoosingAServerWhileConnectedReconnectsShowingConnectingThroughout)
{
    loaded();
    Started<> tap(store->actionConnectVpn());
    waitFor([&] { return store->stateVpn() == VPNStatus::connected; });
    const ServerModel target = vpn->freeServers().last();

    QList<VPNStatus> shown;
    // Connected after the first connection is up, so the list holds just the status changes of the
    // reconnect.
    QObject::connect(store.get(), &VpnStore::stateVpnChanged, [&] { shown << store->stateVpn(); });
    // Confirms the question that choosing a server asks while a connection runs.
    feedback.answers = {true};
    Started<> choose(store->selectVpnServer(target));
    waitFor([&] { return choose.done(); });
    choose.rethrow();
    waitFor([&] { return store->stateVpn() == VPNStatus::connected; });
    EXPECT_FALSE(shown.contains(VPNStatus::disconnected));
    EXPECT_FALSE(shown.contains(VPNStatus::disconnecting));
    EXPECT_EQ(store->connectVpnServerId(), target.id);
    EXPECT_EQ(journalCount(QStringLiteral("POST"), QStringLiteral("/api/network/start")), 2);
}

TEST_F(VpnStandinFlowTest, AFavouritePersistsAndARefusedOneReverts)
{
    loaded();
    // A copy, so the old mark is still at hand after the toggle has changed the lists.
    const ServerModel first = vpn->freeServers().first();
    Started<> add(store->toggleFavourite(first));
    waitFor([&] { return add.done(); });
    EXPECT_EQ(store->filteredFreeServers().first().isFavourite, !first.isFavourite);
    // Reloaded from the service: the change is stored there.
    Started<bool> reload(vpn->fetchFreeServers());
    waitFor([&] { return reload.done(); });
    EXPECT_EQ(vpn->freeServers().first().isFavourite, !first.isFavourite);

    // From here on the service answers favourite changes with 400, so the second toggle has to be
    // undone in both the store and the facade.
    service->addFault(QJsonObject{{QStringLiteral("path"), QStringLiteral("/api/favorites/servers*")},
                                  {QStringLiteral("status"), 400},
                                  {QStringLiteral("code"), QStringLiteral("error.favourites.refused")}});
    const ServerModel second = vpn->freeServers().at(1);
    Started<> refused(store->toggleFavourite(second));
    waitFor([&] { return refused.done(); });
    EXPECT_EQ(store->filteredFreeServers().at(1).isFavourite, second.isFavourite);
    EXPECT_EQ(vpn->freeServers().at(1).isFavourite, second.isFavourite);
    EXPECT_EQ(feedback.keys(), QStringList({"unableToUpdateFavourites"}));
}

TEST_F(VpnStandinFlowTest, AnAddressSearchReturnsTheServicesServers)
{
    loaded();
    const ServerModel wanted = vpn->premiumServers().first();
    store->setSearchText(wanted.ip);
    // The search has begun by the time setSearchText returns. While the address is set, the
    // filtered lists show the search result, so the free list ends up empty although free servers
    // are loaded.
    EXPECT_TRUE(store->isSearchingByIp());
    waitFor([&] { return !store->isSearchingByIp(); });
    EXPECT_EQ(store->filteredPremiumServers().size(), 1);
    EXPECT_EQ(store->filteredPremiumServers().value(0).id, wanted.id);
    EXPECT_TRUE(store->filteredFreeServers().isEmpty());
}

TEST_F(VpnStandinFlowTest, ARefusedAutomaticServerOpensTheServersEntry)
{
    loaded();
    // The service refuses the start request itself, so the tap must end in the error status with
    // one message and one opening of the sidebar.
    service->addFault(QJsonObject{{QStringLiteral("path"), QStringLiteral("/api/network/start")},
                                  {QStringLiteral("status"), 400},
                                  {QStringLiteral("code"), QStringLiteral("error.vpn.invalid_vpn_server")}});
    Started<> tap(store->actionConnectVpn(true));
    waitFor([&] { return tap.done(); });
    waitFor([&] { return store->stateVpn() == VPNStatus::error; });
    EXPECT_EQ(feedback.keys(), QStringList({"autoServerUnavailable"}));
    EXPECT_EQ(sidebarOpened, 1);
}

TEST_F(VpnStandinFlowTest, ADestroyedStoreStopsAndARebuiltOneConnectsOnce)
{
    loaded();
    // Gone while it waits for the two seconds of the automatic-server row.
    Started<> row(store->autoConnected());
    // Destroys the store while its coroutine is suspended. The coroutine still has to finish, but
    // without sending a start request.
    store.reset();
    waitFor([&] { return row.done(); });
    EXPECT_EQ(journalCount(QStringLiteral("POST"), QStringLiteral("/api/network/start")), 0);

    makeStore();
    // The rebuilt store reacts to the request set on the facade. The count of 1 shows that the old
    // store's pending connect added none.
    vpn->setAutoConnectRequested(true);
    waitFor([&] { return store->stateVpn() == VPNStatus::connected; });
    EXPECT_EQ(journalCount(QStringLiteral("POST"), QStringLiteral("/api/network/start")), 1);
}

}  // namespace
}  // namespace tavix::testing
