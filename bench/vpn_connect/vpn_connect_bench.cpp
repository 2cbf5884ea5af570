// Connect to connected through VpnConnectionService::actionConnectVpn (the real data layer over
// loopback HTTPS against the stand-in service, the engine adapter against the stand-in daemon,
// installed and idle, starting without delay) against the same REST, process and gRPC calls made
// raw in the same order, alternating in one run. Prints the ratio (goal: at most 1.3) and, for
// information, the ratio against the configuration download, check and start alone.
#include "bench/support/bench_util.h"
#include "bench/support/idle_standin_daemon.h"
#include "bench/support/raw_client.h"
#include "data/src/dev/dev_config.h"
#include "data/src/di/service_module.h"
#include "data/src/di/service_registration.h"
#include "data/src/repositories/source/preference/preferences_store.h"
#include "data/src/repositories/source/remote/client/base/http_client_builder.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "standins/service/testing/standin_service_process.h"
#include "domain/src/events/http_diagnostic_sink.h"
#include "domain/src/repositories/auth_repository.h"
#include "domain/src/repositories/user_repository.h"
#include "domain/src/repositories/vpn_repository.h"
#include "shared/config/service_locator.h"
#include "shared/log/log.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_connectivity_checker.h"
#include "tavix_app/app/logic/vpn/qt_config_http_client.h"
#include "tavix_app/app/logic/vpn/singbox_vpn_engine.h"
#include "veltra_singbox_client/src/grpc/grpc_daemon_protocol.h"
#include "tavix_app/app/logic/vpn/vpn_connection_service.h"
#include "tavix_app/testing/fake_request_failure_handler.h"
#include "tavix_app/testing/fake_vpn_ui_feedback.h"
#include "tavix_app/testing/recording_event_sink.h"
#include "veltra_singbox_client/src/process/elevator.h"
#include "veltra_singbox_client/src/process/process_runner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tavix;

namespace {

constexpr int rounds = 15;
// These two ids go into the selected server, the product's connect call and the raw order's body.
// They have to agree in all three, or the two sides would connect to different servers.
constexpr qint64 countryId = 2;
constexpr qint64 serverId = 32;

// Drops each HTTP record, so the product's time does not include writing diagnostics.
class NoDiagnostics final : public HttpDiagnosticSink {
public:
    void record(qint64, const std::optional<QString>&, const QString&, std::optional<int>) override {}
};

// Bridges coroutines to this synchronous program: starts the task, blocks in `runUntil` until it
// is done, then hands back its result. An exception from the task is rethrown before the value is
// read, because a failed task has none. For a void task nothing is returned.
template <typename T>
T await(QCoro::Task<T> task)
{
    tavix::testing::Started<T> started(std::move(task));
    bench::runUntil([&] { return started.done(); });
    started.rethrow();
    if constexpr (!std::is_void_v<T>) {
        return started.value();
    }
}

// Declared ahead so that main can come first; the definition is in the same unnamed namespace
// further down.
int measure();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setEnabled(false);
    // All services live inside `measure`, so they are already destroyed when the drain below
    // starts, while the application object still exists to deliver events.
    const int status = measure();
    // Let the ended streams' last callbacks run: a queued one still holding the gRPC bridge when
    // the application goes would post its deletion while Qt clears the queue.
    QDeadlineTimer drain(500);
    // Runs for the full 500 ms even when nothing is queued. The samples are complete by then, so
    // this wait is in none of them.
    while (!drain.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return status;
}

namespace {

int measure()
{
    // Declared first and so destroyed last: the directory with the preferences outlives the
    // services that use its path.
    QTemporaryDir profile;
    tavix::testing::StandinServiceProcess service;
    if (!service.start(QStringLiteral(TAVIX_SERVICE_STANDIN_PATH))) {
        std::fprintf(stderr, "stand-in service: %s\n", qPrintable(service.error()));
        return 1;
    }
    const bench::IdleStandinDaemon daemon(QStringLiteral(TAVIX_DAEMON_STANDIN_PATH));
    if (!daemon.installed()) {
        std::fprintf(stderr, "cannot install the stand-in daemon\n");
        return 1;
    }

    // The product: the data layer's registration on the stand-in, the demo user signed in.
    auto timers = std::make_shared<QtTimerService>();
    ServiceLocator locator;
    locator.registerSingleton<TimerService>(timers);
    locator.registerSingleton<HttpDiagnosticSink>(std::make_shared<NoDiagnostics>());
    await(ServiceRegistration::init(locator, ServiceModule(profile.path())));
    // Takes a bare pointer to the timers, which is why the environment is reset at the end of this
    // function, before they go.
    HttpClientBuilder::setEnvironment(std::make_shared<QtHttpTransport>(service.caCertificates()), timers.get());
    // Stored as a base URL override, which DevBaseUrlInterceptor reads at each request. It has to
    // be in place before the sign-in, or that call would go to the build's default server.
    await(locator.get<DevConfig>()->setBaseUrl(service.apiBase()));
    const QString user = QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME);
    const QString password = QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD);
    if (!await(locator.get<AuthRepository>()->requestLogin(user, password)).has_value()) {
        std::fprintf(stderr, "demo sign-in failed\n");
        return 1;
    }

    QtProcessRunner runner(*timers);
    PosixElevator elevator(runner, false);
    // Holds plain pointers to the timers, the runner and the elevator, so these are declared
    // earlier and outlive the desktop object made from it.
    SingboxEnvironment environment;
    environment.timers = timers.get();
    environment.processRunner = &runner;
    environment.elevator = &elevator;
    environment.hostDir = daemon.hostDir();
    environment.daemonAddress = daemon.address();
    environment.protocol = tavix::GrpcDaemonProtocol::source();
    auto desktop = std::make_shared<SingboxDesktop>(environment);
    QtConfigHttpClient configHttp(*timers, service.caCertificates());
    tavix::testing::RecordingEventSink events;
    tavix::testing::FakeRequestFailureHandler requests;
    tavix::testing::FakeVpnUiFeedback feedback;
    auto userRepository = locator.get<UserRepository>();
    ServerModel selected;
    selected.id = serverId;
    selected.countryId = countryId;
    // The callbacks stand in for the rest of the program: the first saves the server last
    // connected to, and the third returns a copy of the fixed selection. The use cases run over
    // the real repositories, so their REST calls are part of the product's time.
    VpnConnectionService vpn(
        events, [userRepository](ServerModel server) -> QCoro::Task<> { co_await userRepository->saveLastConnectedServer(server); },
        [](bool) {}, [selected] { return selected; },
        VpnUseCases::over(locator.get<VPNRepository>(), locator.get<AuthRepository>(), userRepository),
        VpnConnectionService::Environment{
            timers.get(), &requests, &feedback, std::make_shared<tavix::testing::FakeConnectivityChecker>(),
            [&](AppEventSink& bus, auto onFault, auto onLog, auto onOptions, auto onStatus) {
                // Engines made here share one desktop object and one configuration client, so
                // making an engine does not set these up again.
                return createVpnEngine(bus, std::move(onFault), std::move(onLog), std::move(onOptions), std::move(onStatus),
                                       VpnEngineServices{desktop, &configHttp, {}});
            }});
    await(vpn.initialize());

    // Gets the same service, certificates and daemon as the product, and an order body with the
    // same ids, so the two sides differ only in the code between the calls.
    bench::RawClient raw(service.apiBase(), service.caCertificates(), daemon.path(), daemon.address(),
                         {{QStringLiteral("auto"), false},
                          {QStringLiteral("country_id"), countryId},
                          {QStringLiteral("vpn_server_id"), serverId}});
    if (!raw.signIn(user, password)) {
        std::fprintf(stderr, "raw demo sign-in failed\n");
        return 1;
    }

    // A connect counts only if it ends in `connected`. Otherwise the program prints the feedback
    // keys and exits with 1, because a connect that gave up early would look fast and pull the
    // median down.
    const auto productConnect = [&] {
        await(vpn.actionConnectVpn(false, countryId, {}, serverId));
        if (vpn.status() != VPNStatus::connected) {
            std::fprintf(stderr, "connect did not end connected: %s\n", qPrintable(feedback.keys().join(u' ')));
            std::exit(1);
        }
    };
    // Warm both paths up once, then alternate.
    productConnect();
    await(vpn.disconnectRequest());
    raw.connect();
    raw.stop();
    std::vector<double> product;
    std::vector<double> plain;
    std::vector<double> startOnly;
    // Three samples per round: the product, the same calls raw, and the start alone. Each is
    // followed by a disconnect or stop outside the clock, so the next one begins with an idle
    // daemon and no open order.
    for (int i = 0; i < rounds; ++i) {
        product.push_back(bench::timedMs(productConnect));
        await(vpn.disconnectRequest());
        plain.push_back(bench::timedMs([&] { raw.connect(); }));
        raw.stop();
        // The order is made before the clock starts, so the third sample holds only download,
        // check and start.
        const QString subUrl = raw.order();
        startOnly.push_back(bench::timedMs([&] { raw.startOnly(subUrl); }));
        raw.stop();
    }
    // Session writes still pending (the engine's last report clears the saved session) go on while
    // the service and the repositories they reach are all here.
    locator.get<PreferencesStore>()->drain();
    // Comes after the drain, since pending session writes may still need the client, and before
    // `timers` is destroyed, because the environment points to it.
    HttpClientBuilder::resetEnvironment();

    const double productMs = bench::median(product);
    const double plainMs = bench::median(plain);
    const double startOnlyMs = bench::median(startOnly);
    std::printf("vpn_connect: %d rounds, medians\n", rounds);
    std::printf("  actionConnectVpn to connected:        %8.2f ms\n", productMs);
    std::printf("  the same calls made raw:              %8.2f ms\n", plainMs);
    std::printf("  download + check + start alone (raw): %8.2f ms\n", startOnlyMs);
    // Medians of 65 ms and 50 ms would print 1.30, just at the goal. The return value does not
    // depend on the ratio.
    std::printf("RESULT vpn_connect ratio=%.2f (actionConnectVpn %.1f ms vs the same calls raw %.1f ms; goal <= 1.3)\n",
                productMs / plainMs, productMs, plainMs);
    std::printf("INFO vpn_connect_vs_start_only ratio=%.2f (against download + CheckConfig + StartService alone, %.1f ms)\n",
                productMs / startOnlyMs, startOnlyMs);
    // Puts the results out before the services are torn down and the drain in main runs, even when
    // stdout is a buffered pipe.
    std::fflush(stdout);
    return 0;
}

}  // namespace
