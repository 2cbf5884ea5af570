/*
 * Checks how reported events become stored log records and how those are read and sent. Events
 * arrive over the bus or by direct calls, pass the on/off switch and the minimum level, and are
 * appended to a fake repository that keeps each append with the limits it was given. Storing
 * happens after the reporting call returns, so the tests call settle() before they look at the
 * repository. Switches on the fake make appends fail, throw or wait, which gives the failure and
 * ordering cases.
 */
#include "tavix_app/testing/client_log_harness.h"

#include "data/tests/error_log_capture.h"
#include "tavix_app/app/client_logs/app_http_diagnostic_sink.h"
#include "shared/testing/support/async_test.h"

#include <gtest/gtest.h>

using namespace tavix;
using namespace std::chrono_literals;
using tavix::testing::ClientLogHarness;
using tavix::testing::Started;

namespace {

class ClientLogServiceTest : public ::testing::Test {
protected:
    // Initializes first and configures second, the order in which the application starts; the
    // level is the lowest one that is recorded.
    void enable(ClientLogLevel level = ClientLogLevel::info)
    {
        h.service.initialize();
        h.config.setLogs(ClientLogHarness::enabledLogs(level));
    }

    // This is the fake's own vector, not a copy: an append can move its elements, so take
    // references to records after the last event has settled.
    const std::vector<tavix::testing::FakeClientLogRepository::Append>& appends() { return h.repository->appends; }

    ClientLogHarness h;
};

TEST_F(ClientLogServiceTest, LimitsAreClampedToTheirRanges)
{
    struct Case {
        qint64 bufferMaxBytes, batchMaxEntries, batchMaxBytes;
        qint64 wantBuffer, wantEntries, wantBytes;
    };
    // One row below the ranges, one above and one inside. A batch of 3 entries is raised to 10,
    // 9999 is lowered to 5000, and 77 stays 77.
    const Case cases[] = {
        {0, 3, 1000, 262144, 10, 16384},
        {100'000'000, 9999, 2'000'000, 52428800, 5000, 1048576},
        {1'000'000, 77, 50'000, 1'000'000, 77, 50'000},
    };
    h.service.initialize();
    for (const Case& c : cases) {
        AppLogsConfig logs = ClientLogHarness::enabledLogs();
        logs.bufferMaxBytes = c.bufferMaxBytes;
        logs.batchMaxEntries = c.batchMaxEntries;
        logs.batchMaxBytes = c.batchMaxBytes;
        // The same running service takes all three configurations, so new limits have to replace
        // the earlier ones without another initialize().
        h.config.setLogs(logs);
        EXPECT_EQ(h.service.bufferMaxBytes(), c.wantBuffer);
        EXPECT_EQ(h.service.batchMaxEntries(), c.wantEntries);
        EXPECT_EQ(h.service.batchMaxBytes(), c.wantBytes);
    }
}

TEST_F(ClientLogServiceTest, MinimumLevelFiltersRecordsAndDecidesTheOverflowMarker)
{
    enable(ClientLogLevel::warn);
    // Launch, screen and a request answered with 200 all lie below warn and leave no record; the
    // failed login is the one that passes.
    h.service.logLaunch(h.timers.now());
    h.service.logScreen(QStringLiteral("home"), std::nullopt);
    h.bus.emitEvent(AppEvent::http(QStringLiteral("POST [connect]"), 12, 200));
    h.bus.emitEvent(AppEvent::auth(AuthEventType::loginFailed));
    h.settle();
    ASSERT_EQ(h.repository->names(), QStringList{QStringLiteral("login_failed")});
    EXPECT_TRUE(appends()[0].overflowMarker);

    // Both stored records pass the error level, yet their overflow markers differ: the marker
    // depends on the configured minimum, being set at warn and not at error.
    h.config.setLogs(ClientLogHarness::enabledLogs(ClientLogLevel::error));
    h.bus.emitEvent(AppEvent::auth(AuthEventType::logoutFailed));
    h.settle();
    ASSERT_EQ(appends().size(), 2u);
    EXPECT_FALSE(appends()[1].overflowMarker);
}

TEST_F(ClientLogServiceTest, AuthEventsBecomeStateRecords)
{
    enable();
    for (auto type : {AuthEventType::loginStarted, AuthEventType::login, AuthEventType::loginFailed,
                      AuthEventType::logoutStarted, AuthEventType::logoutSucceeded, AuthEventType::logoutFailed,
                      AuthEventType::logoutFinished}) {
        h.bus.emitEvent(AppEvent::auth(type));
    }
    h.settle();
    // Seven events give six records, because logoutFinished has none of its own.
    EXPECT_EQ(h.repository->names(),
              (QStringList{QStringLiteral("login_start"), QStringLiteral("login_success"),
                           QStringLiteral("login_failed"), QStringLiteral("logout_start"),
                           QStringLiteral("logout_success"), QStringLiteral("logout_failed")}));
    // Index 2 is login_failed, the third event sent. A failure is recorded as an error, while the
    // successful login before it stays at info.
    const auto& failed = appends()[2].record;
    EXPECT_EQ(failed.type, ClientLogType::state);
    EXPECT_EQ(failed.level, ClientLogLevel::error);
    EXPECT_EQ(appends()[1].record.level, ClientLogLevel::info);
}

TEST_F(ClientLogServiceTest, VpnEventDataCarriesOnlyWhatTheEventHas)
{
    enable();
    struct Case {
        std::optional<int> httpStatus;
        bool hasStatus;
    };
    // 100 is the lowest status that is kept. 0 and 99 are treated like no status at all, so their
    // records have no http_status key.
    for (const Case& c : {Case{0, false}, Case{99, false}, Case{100, true}, Case{std::nullopt, false}}) {
        VpnAppEvent event(VpnEventType::stageFinished);
        event.attemptId = 7;
        event.stage = QStringLiteral("config");
        event.httpStatus = c.httpStatus;
        // The failed flag is what the expected error level below goes with, whatever the HTTP
        // status says.
        event.failed = true;
        h.bus.emitEvent(event);
    }
    h.settle();
    ASSERT_EQ(appends().size(), 4u);
    // The attempt id is carried over in all four cases. server_id was not set on the event, so its
    // key has to be absent.
    for (int i = 0; i < 4; ++i) {
        const ClientLogRecord& record = appends()[i].record;
        EXPECT_EQ(record.name, QStringLiteral("stage_finish"));
        EXPECT_EQ(record.type, ClientLogType::vpn);
        EXPECT_EQ(record.level, ClientLogLevel::error);
        EXPECT_EQ(record.data->value(QStringLiteral("attempt_id")).toInteger(), 7);
        EXPECT_FALSE(record.data->contains(QStringLiteral("server_id")));
    }
    EXPECT_FALSE(appends()[0].record.data->contains(QStringLiteral("http_status")));
    EXPECT_FALSE(appends()[1].record.data->contains(QStringLiteral("http_status")));
    EXPECT_EQ(appends()[2].record.data->value(QStringLiteral("http_status")).toInt(), 100);
}

TEST_F(ClientLogServiceTest, HttpEventsAndSinkReportsCarryDurationStatusAndError)
{
    enable();
    h.bus.emitEvent(AppEvent::http(QStringLiteral("GET [vpn_config]"), 40, 200));
    AppHttpDiagnosticSink sink(h.bus);  // the data layer's timing reports arrive the same way
    // No status is given here, only an error text. The record then has an error key in place of
    // the status key, and its level rises from info to error.
    sink.record(5, QStringLiteral("timeout"), QStringLiteral("POST [connect]"), std::nullopt);
    h.settle();
    ASSERT_EQ(appends().size(), 2u);
    // The whole object is compared, so an extra key such as an empty error would fail the test
    // too.
    EXPECT_EQ(appends()[0].record.data, (QJsonObject{{QStringLiteral("duration_ms"), 40}, {QStringLiteral("status"), 200}}));
    EXPECT_EQ(appends()[0].record.level, ClientLogLevel::info);
    EXPECT_EQ(appends()[1].record.data,
              (QJsonObject{{QStringLiteral("duration_ms"), 5}, {QStringLiteral("error"), QStringLiteral("timeout")}}));
    EXPECT_EQ(appends()[1].record.level, ClientLogLevel::error);
}

TEST_F(ClientLogServiceTest, BackgroundAndForegroundFollowHideAndShow)
{
    enable();
    using S = veltra::AppLifecycleState;
    // Six reports give three records. The first resumed has no hide before it, the second hidden
    // repeats the state, and inactive between hide and show counts as neither.
    h.service.logOnLifecycleChanged(S::resumed);  // show without an earlier hide
    h.service.logOnLifecycleChanged(S::hidden);
    h.service.logOnLifecycleChanged(S::hidden);  // already in background
    h.service.logOnLifecycleChanged(S::inactive);
    h.service.logOnLifecycleChanged(S::resumed);
    h.service.logWindowEvent(QStringLiteral("focus"));
    h.settle();
    EXPECT_EQ(h.repository->names(),
              (QStringList{QStringLiteral("background"), QStringLiteral("foreground"), QStringLiteral("focus")}));
}

TEST_F(ClientLogServiceTest, LaunchHasNoScreenAndItsOwnTimeWhileScreensCarryTheirName)
{
    enable();
    // An hour before the clock's present time, so a record stamped with the time of the call would
    // be noticed.
    const QDateTime launch = h.timers.now().addSecs(-3600);
    h.service.setCurrentScreen(QStringLiteral("splash"));
    h.service.logLaunch(launch);
    h.service.setCurrentScreen(QStringLiteral("home"));
    h.service.logScreen(QStringLiteral("home"), QStringLiteral("splash"));
    h.settle();
    ASSERT_EQ(appends().size(), 2u);
    const ClientLogRecord& launchRecord = appends()[0].record;
    EXPECT_EQ(launchRecord.timestamp, launch);
    // A screen was current when the launch was logged, and the record still has to leave it out.
    EXPECT_EQ(launchRecord.screen, std::nullopt);
    EXPECT_EQ(launchRecord.data, (QJsonObject{{QStringLiteral("cold"), true}}));
    EXPECT_EQ(appends()[1].record.screen, QStringLiteral("home"));
    EXPECT_EQ(appends()[1].record.data, (QJsonObject{{QStringLiteral("from"), QStringLiteral("splash")}}));
    // Both records come from one run of the service and share its session id, although their
    // timestamps lie an hour apart.
    EXPECT_EQ(launchRecord.sessionId, appends()[1].record.sessionId);
}

TEST_F(ClientLogServiceTest, DisabledRecorderIgnoresEverythingAndSwitchingOffEmptiesTheBuffer)
{
    h.bus.emitEvent(AppEvent::auth(AuthEventType::login));  // before initialize: not recorded
    h.settle();
    enable();
    h.settle();
    // Enabling doesn't bring back the login reported earlier: events from before initialize() are
    // lost, not queued.
    EXPECT_TRUE(appends().empty());

    // Puts one record in the buffer, so that switching off has something to remove.
    h.service.logWindowEvent(QStringLiteral("blur"));
    h.settle();
    AppLogsConfig off = ClientLogHarness::enabledLogs();
    off.enabled = false;
    h.config.setLogs(off);
    h.service.logWindowEvent(QStringLiteral("focus"));
    h.bus.emitEvent(AppEvent::auth(AuthEventType::login));
    h.settle();
    // Switching off clears the buffer once, and the two later events don't cause another clear.
    EXPECT_EQ(h.repository->clears, 1);
    EXPECT_TRUE(h.repository->entries.isEmpty());
    // The append list is a history that clearing leaves alone: it still holds the blur event and
    // has gained nothing since.
    EXPECT_EQ(appends().size(), 1u);
    EXPECT_EQ(tavix::testing::await(h.service.send(ClientLogSendReason::periodic)), ClientLogSendResult::disabled);
}

TEST_F(ClientLogServiceTest, WriteFailuresAreLoggedAtMostOncePerFiveMinutes)
{
    ErrorLogCapture errors;
    enable();
    h.repository->failAppends = true;
    // The ten events are 20 s apart, so the last comes 180 s after the first. All failures fall
    // within five minutes of the first and share one report.
    for (int i = 0; i < 10; ++i) {
        h.service.logWindowEvent(QStringLiteral("focus"));
        h.timers.advance(20s);
    }
    h.settle();
    EXPECT_EQ(errors.reasons().size(), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("Ошибка локальной диагностики: RemoteException")));

    h.timers.advance(120s);  // 320 s after the first report
    h.repository->failAppends = false;
    // The second failure is an exception of another kind; it has to be caught and reported by the
    // same path once the five minutes have passed.
    h.repository->throwOnAppend = true;
    h.service.logWindowEvent(QStringLiteral("focus"));
    h.settle();
    EXPECT_EQ(errors.reasons().size(), 2);
    EXPECT_TRUE(errors.contains(QStringLiteral("std::runtime_error")));

    h.repository->throwOnAppend = false;  // the chain goes on after failures
    h.service.logWindowEvent(QStringLiteral("blur"));
    h.settle();
    // The failed events are not tried again later; the fake holds just the one recorded after the
    // failures ended.
    EXPECT_EQ(h.repository->names(), QStringList{QStringLiteral("blur")});
}

TEST_F(ClientLogServiceTest, ReadsWaitForEarlierWritesOnlyAndLimitsAreTakenAtRecordTime)
{
    enable();
    // Keeps the first append open until the gate is completed, so that the order of the work
    // queued behind it can be seen.
    h.repository->appendGate = Completion<>();
    h.service.logWindowEvent(QStringLiteral("blur"));
    AppLogsConfig bigger = ClientLogHarness::enabledLogs();
    bigger.bufferMaxBytes = 1'000'000;
    h.config.setLogs(bigger);
    // Asked for between the two events: it has to wait for blur, whose append is held, but not for
    // focus.
    Started<qint64> count(h.service.count());
    h.service.logWindowEvent(QStringLiteral("focus"));
    h.settle();
    EXPECT_FALSE(count.done());

    // The gate is copied out before the optional is emptied. Completing the copy releases the
    // append that waits on it, and the append for focus then finds no gate to wait on.
    auto gate = *h.repository->appendGate;
    h.repository->appendGate.reset();
    gate.complete();
    h.settle();
    ASSERT_TRUE(count.done());
    ASSERT_EQ(appends().size(), 2u);
    // Blur was reported under the default limit and keeps it, although its append finished after
    // the new configuration had arrived.
    EXPECT_EQ(appends()[0].bufferMaxBytes, 5242880);
    EXPECT_EQ(appends()[1].bufferMaxBytes, 1'000'000);
    // At least 1, not exactly 1: the count is bound to include blur, and may or may not see focus.
    EXPECT_GE(count.value(), 1);
}

// The code that reports an event goes on before its record is stored (a connection's next
// step is not held up by the store); a read that follows still finds every record reported
// before it, in order.
TEST_F(ClientLogServiceTest, RecordsAreStoredAfterTheReporterAndBeforeAnyLaterRead)
{
    enable();
    h.settle();
    h.service.logWindowEvent(QStringLiteral("blur"));
    h.service.logWindowEvent(QStringLiteral("focus"));
    // Checked without settle(), since the point is that the reporting calls return with nothing
    // stored yet.
    EXPECT_TRUE(appends().empty());

    // The count starts the pending writes itself and finishes at once, which is why it is done
    // here without a settle().
    Started<qint64> count(h.service.count());
    ASSERT_TRUE(count.done());
    EXPECT_EQ(count.value(), 2);
    EXPECT_EQ(h.repository->names(), (QStringList{QStringLiteral("blur"), QStringLiteral("focus")}));

    h.service.logWindowEvent(QStringLiteral("blur"));
    h.settle();
    EXPECT_EQ(h.repository->names().size(), 3);
}

TEST_F(ClientLogServiceTest, SendDescribesTheAppOrReportsUnavailable)
{
    enable();
    h.service.logWindowEvent(QStringLiteral("focus"));
    // Build and version arrive as two separate values, and the batch limits are the defaults, as
    // enable() sets none.
    EXPECT_EQ(tavix::testing::await(h.service.send(ClientLogSendReason::launch)), ClientLogSendResult::sent);
    ASSERT_EQ(h.repository->sends.size(), 1u);
    const auto& sent = h.repository->sends[0];
    EXPECT_EQ(sent.appInfo.build, 151);
    EXPECT_EQ(sent.appInfo.version, QStringLiteral("1.5.1"));
    EXPECT_EQ(sent.appInfo.locale, QStringLiteral("ru-RU"));
    EXPECT_EQ(sent.appInfo.network, ClientLogNetwork::wifi);
    EXPECT_EQ(sent.appInfo.model, std::nullopt);
    EXPECT_EQ(sent.batchMaxBytes, 262144);
    EXPECT_EQ(sent.batchMaxEntries, 500);
    EXPECT_EQ(sent.reason, ClientLogSendReason::launch);

    // A connectivity check that throws costs the network field alone; the batch is still sent.
    h.connectivity->throws = true;  // no network, which is not the network none
    tavix::testing::await(h.service.send(ClientLogSendReason::periodic));
    EXPECT_EQ(h.repository->sends.back().appInfo.network, std::nullopt);

    // The build number after the plus sign has to be a number and not negative. "beta", "-3" and
    // no build part each make the app information unavailable.
    for (const QString& version : {QStringLiteral("1.5.1+beta"), QStringLiteral("1.5.1+-3"), QStringLiteral("1.5.1")}) {
        h.versionText = version;
        EXPECT_EQ(tavix::testing::await(h.service.send(ClientLogSendReason::periodic)),
                  ClientLogSendResult::unavailable)
            << version.toStdString();
    }
    // The two sends are the launch and the periodic one above; none of the three bad versions
    // reached the repository.
    EXPECT_EQ(h.repository->sends.size(), 2u);
}

TEST(ClientLogNetworkMapping, ConnectivityKindsGiveTheReportedNetwork)
{
    struct Case {
        QList<ConnectivityKind> kinds;
        std::optional<ClientLogNetwork> network;
    };
    // Wifi wins even when mobile is listed before it. Ethernet has no value of its own and is
    // reported as other.
    const Case cases[] = {
        {{ConnectivityKind::mobile, ConnectivityKind::wifi}, ClientLogNetwork::wifi},
        {{ConnectivityKind::mobile}, ClientLogNetwork::cellular},
        {{ConnectivityKind::none}, ClientLogNetwork::none},
        {{ConnectivityKind::ethernet}, ClientLogNetwork::other},
    };
    for (const Case& c : cases) {
        // A new harness for each case keeps the kinds of one case out of the next.
        ClientLogHarness h;
        h.connectivity->kinds = c.kinds;
        const auto info = tavix::testing::await(h.appInfo->read());
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->network, c.network);
    }
}

}  // namespace
