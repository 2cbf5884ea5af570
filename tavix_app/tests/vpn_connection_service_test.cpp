/*
 * Checks the connection service alone, with a fake engine, mocked backend use cases and virtual
 * time. SetUp() wires the service to recorders for events, preference writes, messages and
 * refusals; a test then calls initialize(), scripts a fault or holds an engine stage, starts a
 * connect or disconnect, and compares the records. Engine reports are injected by calling the fake
 * engine's callbacks directly, which lets a test place them at an exact point of an attempt.
 * Failure messages come after a delay, so tests that expect one, or expect none, must move the
 * clock before reading the feedback.
 */
#include "tavix_app/app/logic/vpn/vpn_connection_service.h"

#include "domain/testing/ready_task.h"
#include "shared/log/log_buffer.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "shared/testing/support/fake_connectivity_checker.h"
#include "tavix_app/testing/fake_request_failure_handler.h"
#include "tavix_app/testing/fake_vpn_engine.h"
#include "tavix_app/testing/fake_vpn_ui_feedback.h"
#include "tavix_app/testing/recording_event_sink.h"
#include "tavix_app/testing/vpn_use_case_mocks.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"

#include <QHash>

namespace tavix::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::_;

// Server 12 and country 4 match the selected server and the arguments connect() passes, so the
// values shown after a connect can be checked against one set of numbers.
VpnConfigModel order()
{
    VpnConfigModel model;
    model.ip = QStringLiteral("10.1.2.3");
    model.countryCode = QStringLiteral("DE");
    model.subUrl = QStringLiteral("https://service.test/sub/k");
    model.vpnServerId = 12;
    model.countryId = 4;
    return model;
}

class VpnConnectionServiceTest : public ::testing::Test {
public:
    // Also called by hand between the rows of the failure table, so it resets the recorders itself
    // instead of relying on a new fixture object. Installing the mock defaults again also undoes a
    // row's own health check answer.
    void SetUp() override
    {
        selected.id = 12;
        tunnelOrder = order();
        connectivity->kinds = {ConnectivityKind::wifi};
        requests = FakeRequestFailureHandler();
        feedback = FakeVpnUiFeedback();
        events.events.clear();
        prefs.clear();
        prefWrites.clear();
        vpnActive.clear();
        refusals.clear();
        backendStops = 0;
        ON_CALL(*mocks.vpn, fetchHealthcheck(_)).WillByDefault(ReturnTask(Either<bool>(true)));
        // Reads tunnelOrder at call time, so a test can change the order or turn it into a failure
        // after SetUp(). The health check above has a fixed answer and must be replaced with a new
        // ON_CALL.
        ON_CALL(*mocks.vpn, setVpnConfig(_, _, _)).WillByDefault([this](bool, qint64, qint64) {
            return readyTask<Either<VpnConfigModel>>(tunnelOrder);
        });
        ON_CALL(*mocks.vpn, setVpnDisconnect()).WillByDefault([this] {
            ++backendStops;
            return readyTask<Either<bool>>(true);
        });
        ON_CALL(*mocks.auth, saveSpParam(_, _)).WillByDefault([this](QString key, QString value) {
            // Kept twice on purpose: the list shows the order and number of writes, the hash
            // answers later reads. A cleared value therefore still leaves a line in the list.
            prefWrites << key + u'=' + value;
            prefs[key] = value;
            return readyTask(true);
        });
        // A key that was never written reads as a null string, the same value the tests compare
        // cleared entries with.
        ON_CALL(*mocks.auth, fetchSpParam(_)).WillByDefault([this](QString key) { return readyTask(prefs.value(key)); });
        // The factory sets `engine` while the service is being built, so a test can script the
        // engine before initialize(), as the restored-session test does with initialStatus.
        service = std::make_unique<VpnConnectionService>(
            events,
            [this](ServerModel server) -> QCoro::Task<> {
                prefWrites << QStringLiteral("lastConnected=%1").arg(server.id);
                co_return;
            },
            [this](bool active) { vpnActive << active; }, [this] { return selected; }, mocks.useCases(),
            VpnConnectionService::Environment{&timers, &requests, &feedback, connectivity, FakeVpnEngine::factory(engine)});
    }

    void initialize() { Started<>(service->initialize()); }

    Started<> connect(bool isAuto = false, qint64 serverId = 12)
    {
        return Started<>(service->actionConnectVpn(isAuto, 4, [this](const RemoteException& e) { refusals << e; }, serverId));
    }

    QList<VpnAppEvent> vpnEvents(VpnEventType type) const
    {
        QList<VpnAppEvent> result;
        for (const VpnAppEvent& event : events.of<VpnAppEvent>()) {
            if (event.type == type) {
                result.append(event);
            }
        }
        return result;
    }

    // Takes the first finished event, not the latest, and a default event when there is none. A
    // test with several attempts has to filter the events itself.
    VpnAppEvent lastFinish() const { return vpnEvents(VpnEventType::connectFinished).value(0); }

    FakeTimerService timers;
    RecordingEventSink events;
    FakeRequestFailureHandler requests;
    FakeVpnUiFeedback feedback;
    std::shared_ptr<FakeConnectivityChecker> connectivity = std::make_shared<FakeConnectivityChecker>();
    VpnUseCaseMocks mocks;
    FakeVpnEngine* engine = nullptr;
    ServerModel selected;
    Either<VpnConfigModel> tunnelOrder;
    QHash<QString, QString> prefs;
    QStringList prefWrites;
    QList<bool> vpnActive;
    QList<RemoteException> refusals;
    int backendStops = 0;
    // Declared last so that it is destroyed first: its environment holds pointers to the timers,
    // request handler and feedback above.
    std::unique_ptr<VpnConnectionService> service;
};

TEST_F(VpnConnectionServiceTest, AConnectRunsEveryStageAndSavesTheSession)
{
    initialize();
    requests.setErrorDialogShowing(true);  // latched by an earlier failure: must not swallow this connect
    Started<> attempt = connect();
    ASSERT_TRUE(attempt.done());

    QStringList stages;
    for (const VpnAppEvent& event : events.of<VpnAppEvent>()) {
        if (event.stage) {
            // A stage event without a result marks the start of that stage, so a successful stage
            // gives two entries, such as "healthcheck:start" and "healthcheck:success".
            stages << *event.stage + u':' + event.result.value_or(QStringLiteral("start"));
        }
    }
    EXPECT_EQ(stages, QStringList({"network_check:start", "network_check:success", "healthcheck:start", "healthcheck:success",
                                   "network_start:start", "network_start:success", "vpn_permission:start",
                                   "vpn_permission:success", "config_download:start", "config_download:success",
                                   "config_check:start", "config_check:success", "engine_connect:start",
                                   "engine_connect:success", "service_started:start", "service_started:success"}));
    EXPECT_EQ(service->status(), VPNStatus::connected);
    EXPECT_EQ(service->connectIpServer(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(service->connectCountry(), QStringLiteral("DE"));
    EXPECT_EQ(service->connectVpnServerId(), 12);
    EXPECT_EQ(service->connectCountryId(), 4);
    EXPECT_EQ(engine->startedWith, QStringLiteral("https://service.test/sub/k"));
    // The engine's CONNECTED report saved the server once; the attempt's own save finds it written.
    EXPECT_EQ(prefWrites, QStringList({"lastConnected=12", "vpn_last_connect_ip=10.1.2.3", "vpn_last_connect_country=DE",
                                       "vpn_last_connection_mode=manual"}));
    EXPECT_EQ(vpnActive, QList<bool>({false, true, true}));  // initialisation, connecting, connected
    const VpnAppEvent started = vpnEvents(VpnEventType::connectStarted).value(0);
    EXPECT_EQ(started.serverId, 12);
    EXPECT_EQ(started.isAuto, false);
    EXPECT_EQ(lastFinish().result, QStringLiteral("success"));
    EXPECT_EQ(lastFinish().status, QStringLiteral("connected"));

    // Repeated reports (one per traffic report) write nothing more.
    prefWrites.clear();
    engine->onStatus(VpnTraffic{QStringLiteral("CONNECTED")});
    engine->onStatus(VpnTraffic{QStringLiteral("CONNECTED")});
    EXPECT_TRUE(prefWrites.isEmpty());
}

// One failed attempt per row: the failing stage's event, the status and what the user sees.
TEST_F(VpnConnectionServiceTest, EachFailureEndsWithItsStatusEventAndMessage)
{
    struct Row {
        const char* name;
        std::function<void(VpnConnectionServiceTest&)> script;
        // The stage that finished last, which need not be the one at fault: with an empty
        // subscription URL the order itself arrives, so "network_start" ends in "success" although
        // the attempt fails and no later stage finishes.
        const char* stage;
        const char* stageResult;
        std::optional<QString> errorType;
        std::optional<QString> errorKind;
        std::optional<int> httpStatus;
        VPNStatus status;
        QStringList messages;
    };
    const Row rows[] = {
        {"offline", [](VpnConnectionServiceTest& t) { t.connectivity->kinds = {ConnectivityKind::none}; }, "network_check", "failed", {}, {}, {},
         VPNStatus::disconnected, {"errorNoInternetMessage"}},
        {"health check without internet",
         [](VpnConnectionServiceTest& t) {
             // The default installed by SetUp() returns a fixed value, so the row has to override
             // the whole expectation; the SetUp() before the next row puts it back.
             ON_CALL(*t.mocks.vpn, fetchHealthcheck(_))
                 .WillByDefault(ReturnTask(Either<bool>(failure(RemoteException(RemoteExceptionKind::noInternet)))));
         },
         "healthcheck", "failed", {}, QStringLiteral("noInternet"), {}, VPNStatus::disconnected, {}},
        {"tunnel order refused",
         [](VpnConnectionServiceTest& t) { t.tunnelOrder = failure(RemoteException(RemoteExceptionKind::serverDefined, 400)); }, "network_start",
         "failed", {}, QStringLiteral("serverDefined"), 400, VPNStatus::error, {}},
        {"empty subscription URL", [](VpnConnectionServiceTest& t) { t.tunnelOrder->subUrl.clear(); }, "network_start", "success", {}, {}, {},
         VPNStatus::error, {"vpnConfigInvalid"}},
        {"elevation declined", [](VpnConnectionServiceTest& t) { t.engine->permission = false; }, "vpn_permission", "failed", {},
         QStringLiteral("permission_denied"), {}, VPNStatus::disconnected, {"vpnPermissionDenied"}},
        {"daemon service check failing",
         [](VpnConnectionServiceTest& t) { t.engine->permissionError = std::make_exception_ptr(ProcessError("/x/config/d", {}, "exit code 1")); },
         "vpn_permission", "failed", QStringLiteral("other"), QStringLiteral("permission_request_failed"), {},
         VPNStatus::error, {"vpnConnectionFailed"}},
        {"download timing out",
         [](VpnConnectionServiceTest& t) {
             // The fake engine raises startError when it reaches failStage. An exception from the
             // engine gives the stage result "error" with an error type, whereas a refused order
             // gives "failed" with an error kind.
             t.engine->failStage = EngineStage::configDownload;
             t.engine->startError = std::make_exception_ptr(VpnTimeoutError("config download timed out"));
         },
         "config_download", "error", QStringLiteral("TimeoutException"), {}, {}, VPNStatus::error, {"vpnConnectionTimeout"}},
        {"StartService refused past its deadline",
         [](VpnConnectionServiceTest& t) {
             // The error type stays PlatformException, but the text "context deadline exceeded"
             // makes the user see the timeout message instead of the general one.
             t.engine->failStage = EngineStage::engineConnect;
             t.engine->startError =
                 std::make_exception_ptr(PlatformError("CONNECT_FAILED", "rpc error: context deadline exceeded"));
         },
         "engine_connect", "error", QStringLiteral("PlatformException"), {}, {}, VPNStatus::error, {"vpnConnectionTimeout"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The old service goes before SetUp() replaces the recorders its environment points to.
        // SetUp() then also supplies a new engine, which is why a row's script runs after it.
        service.reset();
        SetUp();
        initialize();
        row.script(*this);
        Started<> attempt = connect();
        // The attempt does not end until the message delay has passed, so without this step
        // neither the message nor the end of the attempt could be checked.
        timers.advance(VpnConnectionService::failureMessageDelay);
        ASSERT_TRUE(attempt.done());
        // A failed connection is reported through status, event and message; the coroutine itself
        // has to end without an exception.
        attempt.rethrow();

        const QList<VpnAppEvent> finishes = vpnEvents(VpnEventType::stageFinished);
        ASSERT_FALSE(finishes.isEmpty());
        const VpnAppEvent& last = finishes.last();
        EXPECT_EQ(last.stage, QString::fromUtf8(row.stage));
        EXPECT_EQ(last.result, QString::fromUtf8(row.stageResult));
        EXPECT_EQ(last.errorType, row.errorType);
        EXPECT_EQ(last.errorKind, row.errorKind);
        EXPECT_EQ(last.httpStatus, row.httpStatus);
        EXPECT_EQ(service->status(), row.status);
        // The backend failures, a failed health check and a refused order, expect an empty list
        // here: they raise no message through this feedback.
        EXPECT_EQ(feedback.keys(), row.messages);
        EXPECT_EQ(lastFinish().result, QStringLiteral("failed"));
    }
}

TEST_F(VpnConnectionServiceTest, ARefusedOrderReachesTheCallerAndARefusedPermissionTellsTheBackend)
{
    initialize();
    tunnelOrder = failure(RemoteException(RemoteExceptionKind::serverDefined, 403));
    // The first attempt ends at the order, so there is nothing to undo at the backend. The second
    // gets its order and then loses the permission, which is why the stop count over both attempts
    // is 1.
    connect();
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals.at(0).httpErrorCode(), 403);

    tunnelOrder = order();
    engine->permission = false;
    connect();
    EXPECT_EQ(backendStops, 1);  // the clean-up's stop notice
    // The saved address must be empty as well, or a later start could show a session that never
    // came up.
    EXPECT_EQ(prefs.value(QStringLiteral("vpn_last_connect_ip")), QString());
    EXPECT_FALSE(service->currentOrder().has_value());
}

TEST_F(VpnConnectionServiceTest, AFaultWithinTheMessageDelayShowsOnlyTheFaultsMessage)
{
    initialize();
    engine->failStage = EngineStage::serviceStarted;
    engine->startError = std::make_exception_ptr(StateError("not started"));
    Started<> attempt = connect();
    // The start has already failed and its message is waiting out the delay. The fault arrives 100
    // ms into that wait and its more exact message replaces the waiting one; both would be a
    // double report.
    timers.advance(100ms);
    engine->onFault(QStringLiteral("FATAL: parse config: bad outbound"));
    timers.advance(VpnConnectionService::failureMessageDelay);
    ASSERT_TRUE(attempt.done());
    EXPECT_EQ(feedback.keys(), QStringList({"vpnConfigInvalid"}));
    EXPECT_TRUE(vpnEvents(VpnEventType::connectionFault).isEmpty());  // it was not connected yet
}

TEST_F(VpnConnectionServiceTest, ADisconnectDuringTheDownloadCancelsTheAttempt)
{
    initialize();
    // The fake engine parks the start in this stage until release(), which leaves the attempt in
    // the middle of the download while the disconnect runs.
    engine->holdStage = EngineStage::configDownload;
    Started<> attempt = connect();
    Started<> disconnect(service->disconnectRequest());
    // No daemon start has been sent yet, so the disconnect can finish while the attempt is still
    // parked.
    ASSERT_TRUE(disconnect.done());
    engine->release();
    ASSERT_TRUE(attempt.done());
    attempt.rethrow();
    // Gives a delayed failure message time to appear; a cancelled attempt must show none.
    timers.advance(1s);

    // One stop is enough here. Cancelled a stage later, during engine_connect, the attempt adds a
    // stop of its own and the list ends in two.
    EXPECT_EQ(engine->calls, QStringList({"initialize", "requestPermission", "start", "stop"}));
    EXPECT_EQ(vpnEvents(VpnEventType::stageStarted).last().stage, QStringLiteral("config_download"));
    EXPECT_EQ(lastFinish().result, QStringLiteral("cancelled"));
    EXPECT_EQ(service->status(), VPNStatus::disconnected);
    EXPECT_TRUE(feedback.keys().isEmpty());
}

TEST_F(VpnConnectionServiceTest, ADisconnectDuringStartServiceWaitsForTheAttemptsStop)
{
    initialize();
    engine->holdStage = EngineStage::engineConnect;
    Started<> attempt = connect();
    Started<> disconnect(service->disconnectRequest());
    // StartService may already have begun a session, so the disconnect has to wait until the
    // attempt has returned and cleaned up.
    EXPECT_FALSE(disconnect.done());
    EXPECT_EQ(service->status(), VPNStatus::disconnecting);
    engine->release();
    ASSERT_TRUE(attempt.done());
    ASSERT_TRUE(disconnect.done());
    // The attempt stopped the session it may have started, then the disconnect ran its own stop.
    EXPECT_EQ(engine->calls, QStringList({"initialize", "requestPermission", "start", "stop", "stop"}));
    EXPECT_EQ(vpnEvents(VpnEventType::stageStarted).last().stage, QStringLiteral("engine_connect"));
    EXPECT_EQ(lastFinish().result, QStringLiteral("cancelled"));
    EXPECT_EQ(service->status(), VPNStatus::disconnected);
    EXPECT_EQ(vpnEvents(VpnEventType::disconnectFinished).value(0).backendNotified, true);
}

TEST_F(VpnConnectionServiceTest, EngineReportsMoveTheStatusWithinTheirGuards)
{
    initialize();
    prefs[QStringLiteral("vpn_last_connect_ip")] = QStringLiteral("10.9.9.9");
    prefs[QStringLiteral("vpn_last_connect_country")] = QStringLiteral("NL");
    // The saved address and country are written straight into the hash, so they do not appear in
    // prefWrites.
    engine->onStatus(VpnTraffic{QStringLiteral("CONNECTED")});  // no order: the saved session is shown
    EXPECT_EQ(service->connectIpServer(), QStringLiteral("10.9.9.9"));
    EXPECT_EQ(service->connectCountry(), QStringLiteral("NL"));

    engine->onStatus(VpnTraffic{QStringLiteral("DISCONNECTED")});  // a drop by the engine
    EXPECT_EQ(vpnEvents(VpnEventType::disconnected).size(), 1);
    EXPECT_EQ(service->connectIpServer(), QString());

    engine->holdStage = EngineStage::configDownload;
    Started<> attempt = connect();
    engine->onStatus(VpnTraffic{QStringLiteral("DISCONNECTED")});  // the start stops an old session
    // A "DISCONNECTED" report during an attempt belongs to the session being replaced. Taking it
    // as a drop would end the new attempt's connecting state.
    EXPECT_EQ(service->status(), VPNStatus::connecting);
    engine->release();
    ASSERT_TRUE(attempt.done());

    Started<> disconnect(service->disconnectRequest());  // its own drop is no engine drop
    ASSERT_TRUE(disconnect.done());
    // Still the one event from the engine's own drop earlier: a stop the user asked for adds a
    // disconnectFinished event but no disconnected one.
    EXPECT_EQ(vpnEvents(VpnEventType::disconnected).size(), 1);
    engine->onStatus(VpnTraffic{QStringLiteral("CONNECTING")});
    EXPECT_EQ(service->status(), VPNStatus::connecting);
    // Returns the service to disconnected after the "CONNECTING" report, so the failing attempt
    // below starts from a known status.
    engine->onStatus(VpnTraffic{QStringLiteral("DISCONNECTED")});

    // A failed start whose teardown still sees the daemon starting ends in error, then disconnected.
    engine->failStage = EngineStage::serviceStarted;
    engine->startError = std::make_exception_ptr(PlatformError("CONNECT_FAILED", "service did not start"));
    Started<> failing = connect();
    // The status changes at once, while the attempt itself stays open until its message delay has
    // passed; that is why failing.done() is not checked before the clock moves.
    ASSERT_EQ(service->status(), VPNStatus::error);
    engine->onStatus(VpnTraffic{QStringLiteral("CONNECTING")});
    // The same report moved a disconnected service to connecting above. From error it is ignored,
    // so the failure is not hidden by a daemon that is still shutting down.
    EXPECT_EQ(service->status(), VPNStatus::error);
    engine->onStatus(VpnTraffic{QStringLiteral("DISCONNECTED")});
    EXPECT_EQ(service->status(), VPNStatus::disconnected);
    timers.advance(VpnConnectionService::failureMessageDelay);
    ASSERT_TRUE(failing.done());
}

TEST_F(VpnConnectionServiceTest, InitialisationReportsTheActiveFlagOnceAndRestoresARunningSession)
{
    prefs[QStringLiteral("vpn_last_connect_ip")] = QStringLiteral("10.9.9.9");
    engine->initialStatus = QStringLiteral("CONNECTED");
    initialize();
    // One entry, and it is true: a false reported first would briefly announce an inactive VPN
    // over a running session.
    EXPECT_EQ(vpnActive, QList<bool>({true}));
    EXPECT_EQ(service->connectIpServer(), QStringLiteral("10.9.9.9"));
    EXPECT_TRUE(vpnEvents(VpnEventType::disconnected).isEmpty());
}

TEST_F(VpnConnectionServiceTest, FaultsAndTheEngineLog)
{
    initialize();
    // A cancelled stream is treated as harmless: no status change and no message, just a log line
    // marked as ignored.
    engine->onFault(QStringLiteral("stream recv: context canceled"));
    EXPECT_EQ(service->status(), VPNStatus::disconnected);
    EXPECT_TRUE(feedback.keys().isEmpty());
    EXPECT_EQ(service->engineLog(), QStringList({"sing-box (ignored): stream recv: context canceled"}));

    connect();
    engine->onFault(QStringLiteral("router: closed"));
    EXPECT_EQ(service->status(), VPNStatus::error);
    EXPECT_EQ(feedback.keys(), QStringList({"vpnConnectionInterrupted"}));
    EXPECT_EQ(vpnEvents(VpnEventType::connectionFault).size(), 1);

    // The log buffer is one instance for the whole process, so earlier tests may have filled it.
    // The expected size is counted from here and capped at its capacity.
    const qsizetype buffered = LogBuffer::instance().snapshot(QStringLiteral("singbox")).size();
    for (int i = 1; i <= VpnConnectionService::engineLogCapacity; ++i) {
        engine->onLog(QStringLiteral("line %1").arg(i));
    }
    EXPECT_EQ(service->engineLog().size(), VpnConnectionService::engineLogCapacity);
    // The service's own log keeps the newest lines: the ignored line from above has been pushed
    // out, and the oldest one left is the first of this loop.
    EXPECT_EQ(service->engineLog().first(), QStringLiteral("line 1"));
    EXPECT_EQ(LogBuffer::instance().snapshot(QStringLiteral("singbox")).size(),
              std::min<qsizetype>(buffered + VpnConnectionService::engineLogCapacity, LogBuffer::capacity));
}

TEST_F(VpnConnectionServiceTest, DisconnectOutcomes)
{
    initialize();
    connect();
    connectivity->kinds = {ConnectivityKind::none};
    Started<> offline(service->disconnectRequest());
    ASSERT_TRUE(offline.done());
    EXPECT_EQ(service->status(), VPNStatus::disconnected);
    // Offline, the local stop succeeds and the flag is present but false. After a failed engine
    // stop the flag has no value at all, which tells "could not notify" from "did not try".
    EXPECT_EQ(vpnEvents(VpnEventType::disconnectFinished).last().backendNotified, false);
    EXPECT_EQ(backendStops, 0);

    connectivity->kinds = {ConnectivityKind::wifi};
    // A new session is needed here, because the first one has already been stopped by the offline
    // disconnect.
    connect();
    engine->stopError = std::make_exception_ptr(PlatformError("DISCONNECT_FAILED", "daemon gone"));
    Started<> failing(service->disconnectRequest());
    ASSERT_TRUE(failing.done());
    const VpnAppEvent finished = vpnEvents(VpnEventType::disconnectFinished).last();
    EXPECT_EQ(service->status(), VPNStatus::error);
    EXPECT_TRUE(finished.failed);
    EXPECT_FALSE(finished.backendNotified.has_value());
    EXPECT_EQ(feedback.keys().last(), QStringLiteral("vpnDisconnectFailed"));
}

}  // namespace
}  // namespace tavix::testing
