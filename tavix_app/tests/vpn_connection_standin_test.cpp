// The connection service end to end: the real data layer against the stand-in service (demo
// user signed in) and the engine adapter against the stand-in daemon as a child process, not
// installed at the start. Virtual time moves in small steps between short real settles; the
// product's long waits are jumped over once the call is in flight.
#include "data/testing/standin_service_test.h"

#include "domain/src/repositories/auth_repository.h"
#include "domain/src/repositories/user_repository.h"
#include "domain/src/repositories/vpn_repository.h"
#include "shared/testing/support/fake_connectivity_checker.h"
#include "tavix_app/app/client_logs/app_http_diagnostic_sink.h"
#include "tavix_app/app/common_ui/app_vpn_ui_feedback.h"
#include "tavix_app/app/logic/vpn/qt_config_http_client.h"
#include "tavix_app/app/logic/vpn/singbox_vpn_engine.h"
#include "tavix_app/app/logic/vpn/vpn_connection_service.h"
#include "tavix_app/l10n/app_localizations_en.h"
#include "tavix_app/testing/fake_request_failure_handler.h"
#include "tavix_app/testing/fake_vpn_ui_feedback.h"
#include "tavix_app/testing/recording_event_sink.h"
#include "veltra_singbox_client/testing/standin_fixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

using namespace std::chrono_literals;

namespace tavix::testing {
namespace {

const QString demoUser = QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME);
const QString demoPassword = QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD);
constexpr qint64 countryId = 2;
constexpr qint64 serverId = 32;  // a Dutch server of the demo data

// The order matters: the fresh-connect test builds its whole expected trail from this list, a
// start and a success for each of the eight stages.
QStringList stageCodes()
{
    return {QStringLiteral("network_check"),   QStringLiteral("healthcheck"),  QStringLiteral("network_start"),
            QStringLiteral("vpn_permission"),  QStringLiteral("config_download"), QStringLiteral("config_check"),
            QStringLiteral("engine_connect"),  QStringLiteral("service_started")};
}

class VpnConnectionStandin : public StandinServiceTest {
public:
    void SetUp() override
    {
        StandinServiceTest::SetUp();
        // A skip in the base SetUp() returns from that function alone. Without this check the code
        // below would go on to sign in at a service the test may not have.
        if (IsSkipped()) {
            return;
        }
        daemon.prepare();
        scriptDaemon({});
        // HTTP diagnostics go into the same sink as the connection events, so the search for a
        // leaked subscription URL covers that sink as a whole.
        locator.registerSingleton<HttpDiagnosticSink>(std::make_shared<AppHttpDiagnosticSink>(events));
        // The repositories work for the signed-in user, so a failed login stops the set-up here
        // instead of surfacing later as an odd connection failure.
        ASSERT_EQ(run(locator.get<AuthRepository>()->requestLogin(demoUser, demoPassword)), Either<bool>(true));
        user = locator.get<UserRepository>();
        useCases = VpnUseCases::over(locator.get<VPNRepository>(), locator.get<AuthRepository>(), user);
        http = std::make_unique<QtConfigHttpClient>(*timers, service->caCertificates());
        desktop = std::make_shared<SingboxDesktop>(daemon.environment);
        selected.id = serverId;
        selected.countryId = countryId;
        const VpnConnectionService::EngineFactory engineFactory =
            [this](AppEventSink& bus, auto onFault, auto onLog, auto onOptions, auto onStatus) {
                // The callbacks are moved on to the real engine adapter. It receives the HTTP
                // client as a plain pointer, so the fixture has to keep `http` alive for as long
                // as `vpn` exists.
                return createVpnEngine(bus, std::move(onFault), std::move(onLog), std::move(onOptions), std::move(onStatus),
                                       VpnEngineServices{desktop, http.get(), {}});
            };
        vpn = std::make_unique<VpnConnectionService>(
            events, [this](ServerModel server) -> QCoro::Task<> { co_await user->saveLastConnectedServer(server); },
            [this](bool active) { vpnActive << active; }, [this] { return selected; }, useCases,
            VpnConnectionService::Environment{timers.get(), &requests, &feedback, connectivity, engineFactory});
        Started<> initialized(vpn->initialize());
        // Unlike with the fake engine, initialisation talks to real objects and does not finish at
        // once; it has to be driven before a test can connect.
        ASSERT_TRUE(drive([&] { return initialized.done(); }));
        initialized.rethrow();
    }

    // The daemon goes before the service and the desktop, as in the engine adapter's tests.
    void TearDown() override
    {
        // Googletest calls TearDown() after a skipped SetUp() too, so this line also runs when the
        // daemon was never prepared.
        daemon.uninstall();
        StandinServiceTest::TearDown();
    }

    // The daemon's fault script; starts and stops take no real time unless the script says so.
    void scriptDaemon(QJsonObject script)
    {
        // Fills in a delay of 0 where the script names none: a script with "startDelayMs" 300
        // keeps it and gets just "stopDelayMs" 0. An empty script therefore means a daemon without
        // faults, and tests use it to undo the previous script.
        for (const char* delay : {"startDelayMs", "stopDelayMs"}) {
            if (!script.contains(QLatin1String(delay))) {
                script.insert(QLatin1String(delay), 0);
            }
        }
        daemon.writeControl(QJsonDocument(script).toJson(QJsonDocument::Compact));
    }

    // The result says whether the condition was reached, so callers assert it; ignoring it would
    // let a test continue from a state that never came.
    bool drive(const std::function<bool()>& condition) { return driveUntil(*timers, condition); }

    // Drives until the condition holds, then moves virtual time by `jump` at once.
    void jumpWhen(const std::function<bool()>& condition, std::chrono::milliseconds jump)
    {
        // A failed ASSERT leaves this helper alone, not the calling test; the caller goes on
        // without the time jump. The same holds for the other helpers here that assert.
        ASSERT_TRUE(drive(condition));
        timers->advance(jump);
    }

    Started<> connect()
    {
        return Started<>(vpn->actionConnectVpn(false, countryId, [this](const RemoteException& e) { refusals << e; }, serverId));
    }

    void connectAndWait()
    {
        Started<> attempt = connect();
        ASSERT_TRUE(drive([&] { return attempt.done(); }));
        attempt.rethrow();
        // Tests that need a running session start from here, so an attempt that ended in another
        // status is caught before their own steps begin.
        ASSERT_EQ(vpn->status(), VPNStatus::connected);
    }

    // Waits for the end of the stop but does not judge its outcome, because the test of a failing
    // StopService uses it too.
    void disconnectAndWait()
    {
        Started<> stop(vpn->disconnectRequest());
        ASSERT_TRUE(drive([&] { return stop.done(); }));
    }

    // Forgets what earlier steps recorded.
    void clearRecords()
    {
        events.events.clear();
        feedback.snackBars.clear();
        requests.failures.clear();
        refusals.clear();
        vpnActive.clear();
        // Also empties the service's own request log, so that count() afterwards covers the next
        // step alone.
        service->call("DELETE", QStringLiteral("/control/requests"));
    }

    QList<VpnAppEvent> vpnEvents(std::optional<VpnEventType> type = std::nullopt) const
    {
        QList<VpnAppEvent> result;
        for (const VpnAppEvent& event : events.of<VpnAppEvent>()) {
            // Without a type the filter lets all VPN events through, which stageTrail() needs to
            // keep starts and results in their common order.
            if (!type || event.type == *type) {
                result.append(event);
            }
        }
        return result;
    }

    // "stage:start" and "stage:result" of the stage events, in order.
    QStringList stageTrail() const
    {
        QStringList trail;
        for (const VpnAppEvent& event : vpnEvents()) {
            if (event.stage) {
                trail << *event.stage + u':' + event.result.value_or(QStringLiteral("start"));
            }
        }
        return trail;
    }

    bool stageStarted(const QString& stage) const { return stageTrail().contains(stage + QStringLiteral(":start")); }

    bool serviceHolds() const
    {
        // A hung request is one the service has received and is holding. Waiting for it before a
        // time jump makes sure the product's timeout belongs to that request and not to an earlier
        // step.
        return service->call("GET", QStringLiteral("/control/info")).json().toObject().value(QStringLiteral("hung_requests")).toInt()
             > 0;
    }

    // Looks through the daemon's whole call log, so a call from an earlier attempt counts too; a
    // test that repeats attempts must remove the log in between.
    bool daemonCalled(const char* method) const { return daemon.daemonCalls().contains(QLatin1String(method)); }

    ServiceState daemonState()
    {
        Started<ServiceState> state(desktop->getServiceState());
        EXPECT_TRUE(drive([&] { return state.done(); }));
        // A failed or unfinished query returns `starting`, which differs from the `stopped` the
        // tests compare with, so a lost daemon cannot pass as an idle one.
        return state.done() && !state.failed() ? state.value() : ServiceState::starting;
    }

    StandinDaemon daemon{*timers, QDir::tempPath() + QStringLiteral("/tavix-config-XXXXXX")};
    std::shared_ptr<UserRepository> user;
    VpnUseCases useCases;
    std::unique_ptr<QtConfigHttpClient> http;
    std::shared_ptr<SingboxDesktop> desktop;
    RecordingEventSink events;
    FakeRequestFailureHandler requests;
    FakeVpnUiFeedback feedback;
    std::shared_ptr<FakeConnectivityChecker> connectivity = std::make_shared<FakeConnectivityChecker>();
    ServerModel selected;
    QList<bool> vpnActive;
    QList<RemoteException> refusals;
    // Last member, so it is destroyed first, while the timers, recorders, HTTP client and desktop
    // it was given still exist.
    std::unique_ptr<VpnConnectionService> vpn;
};

TEST_F(VpnConnectionStandin, FreshConnectInstallsTheDaemonAndDisconnectLeavesItIdle)
{
    connectAndWait();
    // One elevated call for the whole connect, and its second argument is the install command: the
    // daemon was absent, and nothing after the installation asked for rights again.
    ASSERT_EQ(daemon.elevator.calls.size(), 1);
    EXPECT_EQ(daemon.elevator.calls.at(0).value(1), QStringLiteral("install"));

    QStringList expected;
    for (const QString& stage : stageCodes()) {
        expected << stage + QStringLiteral(":start") << stage + QStringLiteral(":success");
    }
    EXPECT_EQ(stageTrail(), expected);
    const VpnAppEvent finished = vpnEvents(VpnEventType::connectFinished).value(0);
    EXPECT_EQ(finished.result, QStringLiteral("success"));
    EXPECT_EQ(finished.status, QStringLiteral("connected"));
    EXPECT_EQ(vpnEvents(VpnEventType::connectStarted).value(0).serverId, serverId);

    // The order the service handed out is what the session shows and what the prefs keep.
    EXPECT_EQ(vpn->connectVpnServerId(), serverId);
    EXPECT_EQ(vpn->connectCountryId(), countryId);
    EXPECT_EQ(vpn->connectCountry(), QStringLiteral("NL"));
    EXPECT_FALSE(vpn->connectIpServer().isEmpty());
    // Read back through the use case and not from the service object, which shows that the values
    // reached the stored preferences.
    EXPECT_EQ(run(useCases.fetchSpParam->execute(QStringLiteral("vpn_last_connect_ip"))), vpn->connectIpServer());
    EXPECT_EQ(run(useCases.fetchSpParam->execute(QStringLiteral("vpn_last_connect_country"))), QStringLiteral("NL"));
    EXPECT_EQ(run(useCases.fetchSpParam->execute(QStringLiteral("vpn_last_connection_mode"))), QStringLiteral("manual"));
    EXPECT_EQ(user->getLastConnectedServer().value_or(ServerModel()).id, serverId);
    EXPECT_EQ(vpnActive, QList<bool>({false, true, true}));  // initialisation, connecting, connected
    // The options are reported by the engine on its own schedule and may arrive after the attempt
    // has ended, so they are awaited instead of read at once.
    ASSERT_TRUE(drive([&] { return !vpn->outboundOptions().isEmpty(); }));
    EXPECT_TRUE(vpn->outboundOptions().first().auto_);
    EXPECT_TRUE(feedback.snackBars.isEmpty());
    // No event carries the subscription URL.
    for (const AppEvent& event : events.events) {
        EXPECT_FALSE(event.toString().contains(QStringLiteral("/sub/"))) << event.toString().toStdString();
    }

    // Empties the records of the connect, so the single stop request and the events checked below
    // can come from the disconnect alone.
    clearRecords();
    disconnectAndWait();
    EXPECT_EQ(vpn->status(), VPNStatus::disconnected);
    EXPECT_EQ(daemonState(), ServiceState::stopped);
    EXPECT_TRUE(daemonCalled("StopService"));
    EXPECT_EQ(count(QStringLiteral("/api/network/stop")), 1);
    const VpnAppEvent stopped = vpnEvents(VpnEventType::disconnectFinished).value(0);
    EXPECT_EQ(stopped.backendNotified, true);
    EXPECT_FALSE(stopped.failed);
    // The session ended because the user asked for it; a disconnected event would count it as a
    // drop by the engine.
    EXPECT_TRUE(vpnEvents(VpnEventType::disconnected).isEmpty());
    EXPECT_TRUE(vpn->connectIpServer().isEmpty());
    EXPECT_EQ(run(useCases.fetchSpParam->execute(QStringLiteral("vpn_last_connect_ip"))), QString());
}

// One failed attempt: what to script, what to do while it runs, and what the user and the
// event stream get.
struct FailedAttempt {
    const char* name;
    // Runs after the common reset and before the connect, so it can rely on a daemon and service
    // without leftover faults.
    std::function<void(VpnConnectionStandin&)> arrange;
    std::function<void(VpnConnectionStandin&)> whileRunning;  // e.g. jump over a hang once it is in flight
    QString stage;                                               // the last stage that finished
    QString result;
    std::optional<QString> errorType;
    std::optional<QString> errorKind;
    std::optional<int> httpStatus;
    VPNStatus status;
    QStringList messages;                           // snack-bar keys
    // These failures are passed to the request handler. The rows that list one expect no snack
    // bar, so the user is not told twice.
    QList<RemoteExceptionKind> handled = {};        // failures given to the request handler
    std::function<void(VpnConnectionStandin&)> verify = {};
};

QJsonObject fault(const char* path, QJsonObject rule)
{
    rule.insert(QStringLiteral("path"), QLatin1String(path));
    return rule;
}

// Chooses what kind of subscription URL the next order carries, so the order request itself
// succeeds and the fault appears in a later stage.
void subUrl(VpnConnectionStandin& t, const char* kind)
{
    ASSERT_EQ(t.service->call("POST", QStringLiteral("/control/next_sub_url"), QJsonObject{{QStringLiteral("kind"), QLatin1String(kind)}}).status,
              200);
}

std::function<void(VpnConnectionStandin&)> jumpAt(QString stage, std::chrono::milliseconds jump,
                                                  std::function<bool(VpnConnectionStandin&)> inFlight = {})
{
    // Captured by copy, because the returned function is stored in a row and runs long after
    // jumpAt() has returned. For "config_download", 20s and `holds`, it waits for
    // "config_download:start" and a held request, then skips 20 s at once. Without an inFlight
    // condition the start event is enough.
    return [=](VpnConnectionStandin& t) {
        t.jumpWhen([&] { return t.stageStarted(stage) && (!inFlight || inFlight(t)); }, jump);
    };
}

TEST_F(VpnConnectionStandin, EveryFailureReachesItsMessage)
{
    using T = VpnConnectionStandin;
    const QString failed = QStringLiteral("failed");
    const QString error = QStringLiteral("error");
    const auto holds = [](T& t) { return t.serviceHolds(); };
    // The first two rows run while the daemon is not installed yet; the third installs it.
    const std::vector<FailedAttempt> rows = {
        {"elevation declined", [](T& t) { t.daemon.elevator.decline = true; }, {}, QStringLiteral("vpn_permission"), failed,
         std::nullopt, QStringLiteral("permission_denied"), std::nullopt, VPNStatus::disconnected,
         {QStringLiteral("vpnPermissionDenied")}, {},
         [](T& t) { EXPECT_TRUE(t.drive([&] { return t.count(QStringLiteral("/api/network/stop")) == 1; })); }},
        {"install failing", [](T& t) { t.scriptDaemon({{QStringLiteral("installExitCode"), 1}}); }, {},
         QStringLiteral("vpn_permission"), failed, QStringLiteral("other"), QStringLiteral("permission_request_failed"),
         std::nullopt, VPNStatus::error, {QStringLiteral("vpnConnectionFailed")}},
        {"offline", [](T& t) { t.connectivity->setOnline(false); }, {}, QStringLiteral("network_check"), failed, std::nullopt,
         std::nullopt, std::nullopt, VPNStatus::disconnected, {QStringLiteral("errorNoInternetMessage")}},
        {"status 503", [](T& t) { t.service->addFault(fault("/api/system/status", {{QStringLiteral("status"), 503}})); }, {},
         QStringLiteral("healthcheck"), failed, std::nullopt, QStringLiteral("serverDefined"), 503, VPNStatus::disconnected, {},
         {RemoteExceptionKind::serverDefined}},
        {"status hung", [](T& t) { t.service->addFault(fault("/api/system/status", {{QStringLiteral("hang"), true}})); },
         jumpAt(QStringLiteral("healthcheck"), 60s, holds), QStringLiteral("healthcheck"), failed, std::nullopt,
         QStringLiteral("timeout"), std::nullopt, VPNStatus::disconnected, {}, {RemoteExceptionKind::timeout}},
        {"start refused",
         [](T& t) {
             // The refusal has to arrive with its HTTP status in the stage event and go to the
             // request handler, with no snack bar beside it.
             t.service->addFault(fault("/api/network/start", {{QStringLiteral("status"), 400},
                                                              {QStringLiteral("code"), QStringLiteral("error.vpn.server_not_found")}}));
         },
         {}, QStringLiteral("network_start"), failed, std::nullopt, QStringLiteral("serverDefined"), 400, VPNStatus::error, {},
         {RemoteExceptionKind::serverDefined}},
        {"empty sub_url", [](T& t) { subUrl(t, "empty"); }, {}, QStringLiteral("network_start"), QStringLiteral("success"),
         std::nullopt, std::nullopt, std::nullopt, VPNStatus::error, {QStringLiteral("vpnConfigInvalid")}},
        {"unparsable sub_url", [](T& t) { subUrl(t, "unparsable"); }, {}, QStringLiteral("config_download"), error,
         QStringLiteral("FormatException"), std::nullopt, std::nullopt, VPNStatus::error, {QStringLiteral("vpnConfigInvalid")}},
        {"sub_url on a closed port", [](T& t) { subUrl(t, "closed_port"); }, {}, QStringLiteral("config_download"), error,
         QStringLiteral("SocketException"), std::nullopt, std::nullopt, VPNStatus::error,
         {QStringLiteral("errorNoInternetMessage")}},
        {"sub_url behind an unknown certificate", [](T& t) { subUrl(t, "untrusted_tls"); }, {},
         QStringLiteral("config_download"), error, QStringLiteral("HandshakeException"), std::nullopt, std::nullopt,
         VPNStatus::error, {QStringLiteral("vpnConnectionFailed")}},
        {"sub 404", [](T& t) { t.service->addFault(fault("/sub/*", {{QStringLiteral("status"), 404}})); }, {},
         QStringLiteral("config_download"), error, QStringLiteral("StateError"), std::nullopt, std::nullopt, VPNStatus::error,
         {QStringLiteral("vpnConnectionFailed")}},
        {"sub hung", [](T& t) { t.service->addFault(fault("/sub/*", {{QStringLiteral("hang"), true}})); },
         jumpAt(QStringLiteral("config_download"), 20s, holds), QStringLiteral("config_download"), error,
         QStringLiteral("TimeoutException"), std::nullopt, std::nullopt, VPNStatus::error,
         {QStringLiteral("vpnConnectionTimeout")}},
        {"worker rejects the config",
         [](T& t) { t.scriptDaemon({{QStringLiteral("worker"), QStringLiteral("rejectConfig")}}); }, {},
         QStringLiteral("config_check"), error, QStringLiteral("PlatformException"), std::nullopt, std::nullopt,
         VPNStatus::error, {QStringLiteral("vpnConfigInvalid")}},
        {"worker silent", [](T& t) { t.scriptDaemon({{QStringLiteral("worker"), QStringLiteral("silent")}}); },
         jumpAt(QStringLiteral("config_check"), 10s), QStringLiteral("config_check"), error,
         QStringLiteral("TimeoutException"), std::nullopt, std::nullopt, VPNStatus::error,
         {QStringLiteral("vpnConnectionTimeout")}},
        {"worker's READY line wrong", [](T& t) { t.scriptDaemon({{QStringLiteral("worker"), QStringLiteral("badReady")}}); },
         {}, QStringLiteral("config_check"), error, QStringLiteral("StateError"), std::nullopt, std::nullopt,
         VPNStatus::error, {QStringLiteral("vpnConnectionFailed")}},
        {"start refused by the daemon with a deadline",
         [](T& t) {
             // Differs from the next row in the daemon's text alone. Both are a PlatformException
             // in the same stage, but the words "context deadline exceeded" select the timeout
             // message, while "tun busy" gives the general one.
             t.scriptDaemon({{QStringLiteral("startService"), QStringLiteral("refuse")},
                             {QStringLiteral("startMessage"), QStringLiteral("start tun: context deadline exceeded")}});
         },
         {}, QStringLiteral("engine_connect"), error, QStringLiteral("PlatformException"), std::nullopt, std::nullopt,
         VPNStatus::error, {QStringLiteral("vpnConnectionTimeout")}},
        {"start refused by the daemon",
         [](T& t) {
             t.scriptDaemon({{QStringLiteral("startService"), QStringLiteral("refuse")},
                             {QStringLiteral("startMessage"), QStringLiteral("tun busy")}});
         },
         {}, QStringLiteral("engine_connect"), error, QStringLiteral("PlatformException"), std::nullopt, std::nullopt,
         VPNStatus::error, {QStringLiteral("vpnConnectionFailed")}},
        {"start hung", [](T& t) { t.scriptDaemon({{QStringLiteral("startService"), QStringLiteral("hang")}}); },
         jumpAt(QStringLiteral("engine_connect"), 45s, [](T& t) { return t.daemonCalled("StartService"); }),
         QStringLiteral("engine_connect"), error, QStringLiteral("TimeoutException"), std::nullopt, std::nullopt,
         VPNStatus::error, {QStringLiteral("vpnConnectionTimeout")}},
        {"starting until the limit", [](T& t) { t.scriptDaemon({{QStringLiteral("afterStart"), QStringLiteral("stayStarting")}}); },
         jumpAt(QStringLiteral("service_started"), 15s), QStringLiteral("service_started"), failed, std::nullopt, std::nullopt,
         std::nullopt, VPNStatus::error, {QStringLiteral("vpnConnectionFailed")}},
        {"starting, then idle",
         // A real start delay, so that the reads see the session starting before it falls back.
         [](T& t) {
             t.scriptDaemon({{QStringLiteral("afterStart"), QStringLiteral("fallBackToIdle")}, {QStringLiteral("startDelayMs"), 300}});
         },
         {},
         QStringLiteral("service_started"), failed, std::nullopt, std::nullopt, std::nullopt, VPNStatus::error,
         {QStringLiteral("vpnConnectionFailed")}},
        {"FATAL during the start: only the fault's message",
         [](T& t) {
             // The failed stage would by itself lead to the general failure message. The fault's
             // text contains "permission denied", so the permission message has to appear in its
             // place, and just once.
             t.scriptDaemon({{QStringLiteral("afterStart"), QStringLiteral("fatal")},
                             {QStringLiteral("fatalMessage"), QStringLiteral("open tun: permission denied")}});
         },
         {}, QStringLiteral("service_started"), failed, std::nullopt, std::nullopt, std::nullopt, VPNStatus::error,
         {QStringLiteral("vpnPermissionDenied")}},
    };
    const AppLocalizationsEn english;
    QList<VPNStatus> history;  // the statuses of the row's attempt, in order
    QObject::connect(vpn.get(), &VpnConnectionService::statusChanged, [&] { history << vpn->status(); });
    for (const FailedAttempt& row : rows) {
        SCOPED_TRACE(row.name);
        // Faults, script, elevator and network are put back before the disconnect below, because a
        // leftover fault could make that stop fail and spoil the next row.
        service->call("DELETE", QStringLiteral("/control/faults"));
        scriptDaemon({});
        daemon.elevator.decline = false;
        connectivity->setOnline(true);
        if (vpn->status() != VPNStatus::disconnected) {
            disconnectAndWait();  // each row from a disconnected service and an idle daemon
        }
        // Comes after the clean-up disconnect, whose events and statuses would otherwise be
        // counted as the row's own.
        clearRecords();
        history.clear();
        row.arrange(*this);

        Started<> attempt = connect();
        if (row.whileRunning) {
            // Runs while the attempt is open. Without the jump, a row with a hung call would have
            // to sit through the product's full time limit in small steps.
            row.whileRunning(*this);
        }
        // The attempt ends after the message delay: a delayed message has shown by then.
        ASSERT_TRUE(drive([&] { return attempt.done(); }));
        EXPECT_FALSE(attempt.failed());

        const QList<VpnAppEvent> finishes = vpnEvents(VpnEventType::stageFinished);
        ASSERT_FALSE(finishes.isEmpty());
        const VpnAppEvent last = finishes.last();
        EXPECT_EQ(last.stage, row.stage);
        EXPECT_EQ(last.result, row.result);
        EXPECT_EQ(last.errorType, row.errorType);
        EXPECT_EQ(last.errorKind, row.errorKind);
        EXPECT_EQ(last.httpStatus, row.httpStatus);
        // The attempt's outcome is the status after connecting; the engine's idle reports (every
        // traffic report repeats "DISCONNECTED") may move it to disconnected afterwards, and a
        // fault that comes after them back to the outcome. A daemon still starting while it is
        // being stopped may report so in between; the stop has the last word.
        const qsizetype connecting = history.indexOf(VPNStatus::connecting);
        // With the history connecting, error, disconnected, the index is 0 and the outcome is the
        // entry after it, error. If the attempt never showed connecting, or nothing followed it,
        // the current status stands in.
        const VPNStatus outcome = connecting >= 0 ? history.value(connecting + 1, vpn->status()) : vpn->status();
        EXPECT_EQ(outcome, row.status) << vpnStatusName(outcome).toStdString();
        // Starts two places after connecting because the entry in between is the outcome already
        // checked. Here later idle reports or a returning fault are accepted, but a status such as
        // connected is not.
        for (qsizetype i = connecting + 2; connecting >= 0 && i < history.size(); ++i) {
            EXPECT_TRUE(history.at(i) == VPNStatus::disconnected || history.at(i) == row.status ||
                        history.at(i) == VPNStatus::connecting)
                << vpnStatusName(history.at(i)).toStdString();
        }
        EXPECT_TRUE(vpn->status() == VPNStatus::disconnected || vpn->status() == row.status)
            << vpnStatusName(vpn->status()).toStdString();
        EXPECT_EQ(feedback.keys(), row.messages);
        EXPECT_EQ(requests.kinds(), row.handled);
        for (const QString& key : row.messages) {
            // The key must have a text in the English translation; an unknown key gives no value,
            // and the user would get no proper message.
            EXPECT_TRUE(AppVpnUiFeedback::textOf(english, key).has_value()) << key.toStdString();
        }
        const VpnAppEvent finished = vpnEvents(VpnEventType::connectFinished).value(0);
        EXPECT_EQ(finished.result, failed);
        // The event carries the status at the moment the attempt ended, and the daemon's reports
        // may have moved it by then, so the same later statuses are allowed as in the history.
        EXPECT_TRUE(finished.status == vpnStatusName(row.status) || finished.status == QStringLiteral("disconnected")
                    || finished.status == QStringLiteral("connecting"));
        if (row.verify) {
            // For effects that may come after the attempt itself: the declined elevation row
            // drives on until the stop notice has reached the service.
            row.verify(*this);
        }
    }
}

TEST_F(VpnConnectionStandin, DisconnectDuringAnAttemptCancelsIt)
{
    using T = VpnConnectionStandin;
    const struct {
        const char* name;
        std::function<void(T&)> arrange;
        std::function<bool(T&)> inFlight;
        std::chrono::milliseconds hang;  // how long the hung call keeps the attempt
        QString lastStage;
        // Says whether the attempt got as far as the daemon's StartService, which decides if there
        // may be a session to stop and thus if the disconnect has to wait.
        bool startSent;
    } cases[] = {
        {"during the download", [](T& t) { t.service->addFault(fault("/sub/*", {{QStringLiteral("hang"), true}})); },
         [](T& t) { return t.serviceHolds(); }, 20s, QStringLiteral("config_download"), false},
        {"during StartService", [](T& t) { t.scriptDaemon({{QStringLiteral("startService"), QStringLiteral("hang")}}); },
         [](T& t) { return t.daemonCalled("StartService"); }, 45s, QStringLiteral("engine_connect"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service->call("DELETE", QStringLiteral("/control/faults"));
        scriptDaemon({});
        // daemonCalled() also finds old entries. A StartService left from before would make the
        // in-flight condition true too early and falsify the final check of startSent.
        QFile::remove(daemon.runtime.filePath(QStringLiteral("calls.log")));
        clearRecords();
        c.arrange(*this);

        Started<> attempt = connect();
        // The disconnect must meet the hung call itself; sent earlier, it would cancel an earlier
        // stage and test something else.
        ASSERT_TRUE(drive([&] { return c.inFlight(*this); }));
        Started<> stop(vpn->disconnectRequest());
        if (c.startSent) {
            // The disconnect waits for the attempt's own stop: the quit must not leave a session behind.
            ASSERT_TRUE(drive([&] { return vpn->status() == VPNStatus::disconnecting; }));
            EXPECT_FALSE(stop.done());
        }
        // The hung call does not return by itself, so the clock jumps to its time limit. The
        // attempt then comes back and has to see that it was cancelled instead of reporting a
        // timeout.
        timers->advance(c.hang);
        ASSERT_TRUE(drive([&] { return attempt.done() && stop.done(); }));
        // Moves past the message delay, so a failure message wrongly queued by the cancelled
        // attempt would be visible to the check below.
        timers->advance(VpnConnectionService::failureMessageDelay);
        settle();
        EXPECT_FALSE(attempt.failed());
        EXPECT_FALSE(stop.failed());

        EXPECT_EQ(vpnEvents(VpnEventType::connectFinished).value(0).result, QStringLiteral("cancelled"));
        // Accepts either a start or a result of this stage as the last entry; what matters is that
        // no later stage began.
        EXPECT_TRUE(stageTrail().last().startsWith(c.lastStage + u':')) << stageTrail().join(u' ').toStdString();
        EXPECT_EQ(vpn->status(), VPNStatus::disconnected);
        EXPECT_TRUE(feedback.snackBars.isEmpty()) << feedback.keys().join(u' ').toStdString();
        // Compared with the flag in both directions: the download case must never have reached
        // StartService, the other one must have.
        EXPECT_EQ(daemonCalled("StartService"), c.startSent);
        EXPECT_EQ(daemonState(), ServiceState::stopped);
        EXPECT_EQ(vpnEvents(VpnEventType::disconnectFinished).value(0).backendNotified, true);
    }
}

TEST_F(VpnConnectionStandin, FaultsOfARunningSession)
{
    using T = VpnConnectionStandin;
    const auto fatal = [](const char* text) {
        return [text](T& t) {
            t.scriptDaemon({{QStringLiteral("fatalWhileStarted"), QLatin1String(text)}});
            // Waits for two things, since the daemon can be stopped before its report has reached
            // the service: the daemon's state and the traffic state the service has taken over.
            // daemonState() drives the timers itself, inside this condition.
            ASSERT_TRUE(t.drive([&] { return t.daemonState() == ServiceState::stopped && t.vpn->traffic() == u"DISCONNECTED"; }));
        };
    };
    const struct {
        const char* name;
        std::function<void(T&)> act;
        VPNStatus status;
        QStringList messages;
        // A FATAL while connected gives a connectionFault and no disconnected event after it; the
        // stop that follows a reported fault is not counted again as a drop. A harmless FATAL is
        // the reverse: the drop is the one event.
        QList<VpnEventType> sessionEvents;  // connectionFault, disconnected, disconnectFinished
        QString logLine;                    // the service's own engine-log line, when one is expected
    } cases[] = {
        // The fault (error) comes before the stopped state, which then leaves the status disconnected.
        {"FATAL while connected", fatal("tun device lost"), VPNStatus::disconnected, {QStringLiteral("vpnConnectionInterrupted")},
         {VpnEventType::connectionFault}, QStringLiteral("sing-box fault: tun device lost")},
        {"benign FATAL: only the engine drop", fatal("rpc error: code = Unavailable desc = transport is closing"),
         VPNStatus::disconnected, {}, {VpnEventType::disconnected},
         QStringLiteral("sing-box (ignored): rpc error: code = Unavailable desc = transport is closing")},
        {"StopService failing",
         [](T& t) {
             // This row has to stay last: the checks after the loop read the events and request
             // counts it leaves, and its failed stop may leave a session running that the next
             // connect would meet.
             t.scriptDaemon({{QStringLiteral("stopService"), QStringLiteral("fail")}});
             t.disconnectAndWait();
         },
         VPNStatus::error, {QStringLiteral("vpnDisconnectFailed")}, {VpnEventType::disconnectFinished}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the fatal text of the previous row first; left in the script, it could end the
        // new session as soon as it had started.
        scriptDaemon({});
        connectAndWait();
        clearRecords();
        // The statuses passed through: the daemon's next traffic report may already have replaced
        // an error (a session still running after a failed stop reports itself connected).
        QList<VPNStatus> statuses;
        const QMetaObject::Connection watch =
            QObject::connect(vpn.get(), &VpnConnectionService::statusChanged, [&] { statuses << vpn->status(); });
        c.act(*this);
        // Gives events still under way a moment to arrive before the lists are compared, so a
        // surplus message or event is noticed too.
        settle();
        // The handler writes into `statuses`, which ends with this pass of the loop, so it must be
        // disconnected before the next pass.
        QObject::disconnect(watch);

        // Looks for the status anywhere among those passed through, because after a failed stop
        // the running daemon may already have reported itself connected again.
        EXPECT_TRUE(statuses.contains(c.status)) << vpnStatusName(vpn->status()).toStdString();
        EXPECT_EQ(feedback.keys(), c.messages);
        QList<VpnEventType> sessionEvents;
        for (const VpnAppEvent& event : vpnEvents()) {
            // Picks out the events about how a session ended; the remaining VPN events are left
            // out, so the rows can list an exact sequence.
            if (event.type == VpnEventType::connectionFault || event.type == VpnEventType::disconnected
                || event.type == VpnEventType::disconnectFinished) {
                sessionEvents << event.type;
            }
        }
        EXPECT_EQ(sessionEvents, c.sessionEvents);
        // An empty line means the row expects no particular log entry, not that the log must be
        // empty.
        if (!c.logLine.isEmpty()) {
            EXPECT_TRUE(vpn->engineLog().contains(c.logLine)) << vpn->engineLog().join(u'\n').toStdString();
        }
    }
    // The failed stop is reported as such, without a notice to the backend.
    const VpnAppEvent stopped = vpnEvents(VpnEventType::disconnectFinished).value(0);
    EXPECT_TRUE(stopped.failed);
    EXPECT_FALSE(stopped.backendNotified.has_value());
    // The request log was emptied after the last connect, so zero means that this failed stop sent
    // no notice: the backend is not told a session ended while it may still be running.
    EXPECT_EQ(count(QStringLiteral("/api/network/stop")), 0);
}

}  // namespace
}  // namespace tavix::testing
