// The engine adapter against the stand-in daemon, with the product's waits on the virtual clock.
#include "veltra_singbox_client/testing/standin_fixture.h"

#include "shared/testing/support/async_test.h"
#include "tavix_app/app/logic/vpn/singbox_vpn_engine.h"
#include "tavix_app/testing/recording_event_sink.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"

namespace tavix::testing {
namespace {

using namespace std::chrono_literals;

// Runs each stage's action and keeps two parallel lists: codes on entry, outcomes on exit. While a
// stage is pending the first list is one longer, which tests use to see that a stage has begun.
class RecordingStages final : public EngineStageRunner {
public:
    QCoro::Task<bool> run(EngineStage stage, std::function<QCoro::Task<bool>()> action) override
    {
        // Noted before the action is awaited, so a waiting test can notice a stage that has not
        // finished.
        stages << engineStageCode(stage);
        try {
            const bool ok = co_await action();
            // An action that returns false is "failed" and one that throws is "error"; the tests
            // rely on this difference.
            results << (ok ? QStringLiteral("success") : QStringLiteral("failed"));
            co_return ok;
        } catch (...) {
            results << QStringLiteral("error");
            // Passed on after being noted, so the engine's own error handling still runs.
            throw;
        }
    }
    QStringList stages;
    QStringList results;
};

// Answers each request with the response or error currently set, without any network and without
// regard to the timeout. A set error takes precedence and stays until it is replaced.
class ScriptedHttp final : public ConfigHttpClient {
public:
    QCoro::Task<ConfigHttpResponse> get(QUrl url, std::chrono::milliseconds) override
    {
        // Recorded before a possible throw, so the address is known for failed requests too.
        requested = url;
        if (error) {
            std::rethrow_exception(error);
        }
        co_return ConfigHttpResponse(response);  // a copy: QCoro moves from a returned lvalue
    }
    ConfigHttpResponse response;
    std::exception_ptr error;
    QUrl requested;
};

class SingboxVpnEngineTest : public StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        // Port 0 lets the system pick a free port. The number is written into the configuration
        // below, so the outbound URL tests have a real local listener to reach.
        ASSERT_TRUE(outboundServer.listen(QHostAddress::LocalHost, 0));
        http.response = ConfigHttpResponse{200, "application/json", validConfig.arg(outboundServer.serverPort()).toUtf8()};
        // Built from the environment as it is now; a test that changes the environment's timings
        // has to create a new desktop afterwards.
        desktop = std::make_shared<SingboxDesktop>(environment);
    }

    // Routes each engine callback into a list of the fixture. A status list given by the caller
    // replaces the fixture's own and must outlive the engine, because the callback keeps its
    // pointer.
    std::unique_ptr<VpnEngine> makeEngine(QStringList* statusLog = nullptr)
    {
        QStringList* into = statusLog != nullptr ? statusLog : &statuses;
        // The timings are handed over here, so a test that wants other values sets them before
        // calling this. The desktop is a shared pointer, which lets several engines work on the
        // same one.
        return createVpnEngine(
            bus, [this](const QString& f) { faults << f; }, [this](const QString& l) { logs << l; },
            [this](const QList<VpnOutboundOption>& o) { options.append(o); },
            [into](const VpnTraffic& t) { *into << t.status; }, VpnEngineServices{desktop, &http, timings});
    }

    // A ready engine with the daemon installed and answering.
    std::unique_ptr<VpnEngine> readyEngine()
    {
        auto engine = makeEngine();
        EXPECT_TRUE(finish(engine->requestPermission()));
        return engine;
    }


    template <typename E>
    static QString messageOf(std::exception_ptr error)
    {
        // The exception must be of type E. Another standard exception is reported as a test
        // failure and gives an empty text, so the caller's comparison fails as well. The pointer
        // must hold an exception, since rethrowing a null one is undefined.
        try {
            std::rethrow_exception(error);
        } catch (const E& e) {
            return e.message();
        } catch (const std::exception& other) {
            ADD_FAILURE() << "unexpected error " << other.what();
        }
        return {};
    }

    QString subUrl = QStringLiteral("https://sub.example.test/config/secret-token");
    QTcpServer outboundServer;
    std::shared_ptr<SingboxDesktop> desktop;
    VpnEngineTimings timings;
    RecordingEventSink bus;
    ScriptedHttp http;
    RecordingStages stages;
    QStringList faults;
    QStringList logs;
    QStringList statuses;
    QList<QList<VpnOutboundOption>> options;
};

TEST_F(SingboxVpnEngineTest, StartsAndStopsASession)
{
    auto engine = readyEngine();
    EXPECT_EQ(statuses.value(0), QStringLiteral("DISCONNECTED"));

    finish(engine->start(subUrl, stages));
    // The order is part of the contract: the configuration is downloaded and checked before the
    // engine connects, and only then is the started state awaited.
    EXPECT_EQ(stages.stages, (QStringList{QStringLiteral("config_download"), QStringLiteral("config_check"),
                                          QStringLiteral("engine_connect"), QStringLiteral("service_started")}));
    EXPECT_EQ(stages.results, QStringList(4, QStringLiteral("success")));
    EXPECT_EQ(http.requested, QUrl(subUrl));
    ASSERT_EQ(bus.of<HttpAppEvent>().size(), 1);
    // A fixed label stands in the event instead of the requested URL, whose path contains a token.
    EXPECT_EQ(bus.of<HttpAppEvent>().at(0).name, QStringLiteral("GET [vpn_config]"));
    EXPECT_EQ(bus.of<HttpAppEvent>().at(0).status, 200);
    EXPECT_FALSE(bus.of<HttpAppEvent>().at(0).error.has_value());
    // Statuses come through a callback, so the engine is driven until the report arrives instead
    // of being checked right after the start returns.
    ASSERT_TRUE(driveUntil([&] { return statuses.last() == QLatin1String("CONNECTED"); }));
    // A fast daemon may reach "started" before the stream sees "starting": only the three
    // states of a start may show, whichever of them the stream catches.
    for (const QString& status : statuses) {
        EXPECT_TRUE(status == u"DISCONNECTED" || status == u"CONNECTING" || status == u"CONNECTED") << status.toStdString();
    }

    // Options of the selectable group, then URL tests on the timer measure the local outbound.
    ASSERT_TRUE(driveUntil([&] { return !options.isEmpty() && options.last().size() == 3; }));
    EXPECT_EQ(options.last().at(0).tag, QStringLiteral("auto"));
    // value(1) gives a default option when the list is shorter, so the condition stays valid while
    // the options are still changing.
    ASSERT_TRUE(driveUntil([&] { return !options.isEmpty() && options.last().value(1).delay > 0; }));
    EXPECT_EQ(options.last().at(1).tag, QStringLiteral("vless-a"));
    EXPECT_EQ(options.last().at(1).protocol, QStringLiteral("vless"));

    finish(engine->selectOutboundOption(QStringLiteral("trojan-b")));
    // The choice counts as made once the daemon's own option list shows it as selected, not when
    // the call returns.
    ASSERT_TRUE(driveUntil([&] {
        const auto last = options.last();
        return std::any_of(last.begin(), last.end(), [](const VpnOutboundOption& o) { return o.selected && o.tag == QLatin1String("trojan-b"); });
    }));

    // Traffic repeats the status.
    const qsizetype seen = statuses.size();
    // Waits for at least two more reports without any change of state, which shows that they
    // repeat.
    ASSERT_TRUE(driveUntil([&] { return statuses.size() > seen + 1; }));
    EXPECT_EQ(statuses.last(), QStringLiteral("CONNECTED"));

    finish(engine->stop());
    // A successful stop hands over an empty list at once, whereas the disconnected status may
    // still be on its way and is waited for.
    EXPECT_TRUE(options.last().isEmpty());
    ASSERT_TRUE(driveUntil([&] { return statuses.last() == QLatin1String("DISCONNECTED"); }));
}

TEST_F(SingboxVpnEngineTest, StatusFollowsTheWaitsWhenTheStreamLags)
{
    // Installed after the engine subscribed: the status stream waits an hour before it tries
    // again, so only the start's and the stop's own reads can move the status.
    environment.timings.resubscribeDelay = std::chrono::hours(1);
    // Replaces the desktop from SetUp, which was made before the delay was changed.
    desktop = std::make_shared<SingboxDesktop>(environment);
    auto engine = readyEngine();
    finish(engine->start(subUrl, stages));
    EXPECT_EQ(statuses.last(), QStringLiteral("CONNECTED"));
    finish(engine->stop());
    EXPECT_EQ(statuses.last(), QStringLiteral("DISCONNECTED"));
}

TEST_F(SingboxVpnEngineTest, AStartTheStreamReportsEndsThePauseBetweenReads)
{
    // The first read after the start finds the service still starting; the next read follows the
    // stream's "started" at once instead of an hour's pause later.
    timings.statePollDelay = std::chrono::hours(1);
    // Created after the poll delay was changed, because the engine gets its timings at creation.
    auto engine = readyEngine();
    writeControl(R"({"startDelayMs":200})");
    // Holds the running start without waiting for it, so the test can look at intermediate stages
    // and drive the clock meanwhile.
    Started<> start(engine->start(subUrl, stages));
    // Four stages mean that the wait for the started state has begun. The done() part ends the
    // loop as well when the start fails before that.
    ASSERT_TRUE(driveUntil([&] { return start.done() || stages.stages.size() == 4; }));
    const qint64 waitBegan = timers.monotonicMs();
    ASSERT_TRUE(driveUntil([&] { return start.done(); }));
    EXPECT_FALSE(start.error());
    // Measured on the virtual clock: had the engine slept through its pause, an hour would have
    // passed here.
    EXPECT_LT(timers.monotonicMs() - waitBegan, std::chrono::milliseconds(timings.statePollDelay).count());
    EXPECT_EQ(stages.results.last(), QStringLiteral("success"));
    EXPECT_EQ(statuses.last(), QStringLiteral("CONNECTED"));
    // Returns the daemon to its normal behaviour before the closing stop.
    writeControl("{}");
    finish(engine->stop());
}

TEST_F(SingboxVpnEngineTest, StartWhileRunningStopsFirst)
{
    auto engine = readyEngine();
    finish(engine->start(subUrl, stages));
    // Cleared so that the positions below refer to the second start only.
    statuses.clear();
    options.clear();
    finish(engine->start(subUrl, stages));
    // The session went down (stop sequence) before the new one came up.
    const qsizetype down = statuses.indexOf(QStringLiteral("DISCONNECTED"));
    ASSERT_GE(down, 0);
    // The first disconnect must come before the last connect. The check above rules out -1, which
    // would make this comparison true without any disconnect.
    EXPECT_GT(statuses.lastIndexOf(QStringLiteral("CONNECTED")), down);
    // The empty option list is a second trace of the stop, independent of the status stream.
    EXPECT_TRUE(std::any_of(options.begin(), options.end(), [](const auto& list) { return list.isEmpty(); }));
}

TEST_F(SingboxVpnEngineTest, DaemonRefusalsPassOnAsPlatformErrors)
{
    auto engine = readyEngine();
    const struct {
        const char* name;
        QByteArray control;
        QString code;
        QString text;
        QString failedStage;
    } cases[] = {
        {"check rejects", R"({"worker":"rejectConfig","rejectMessage":"unknown field"})", QStringLiteral("INVALID_CONFIG"),
         QStringLiteral("unknown field"), QStringLiteral("config_check")},
        {"start refused", R"({"startService":"refuse","startMessage":"tun busy"})", QStringLiteral("CONNECT_FAILED"),
         QStringLiteral("tun busy"), QStringLiteral("engine_connect")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeControl(c.control);
        // Starts each case with empty lists, so last() below speaks of this attempt.
        stages = {};
        const auto error = failureOf(engine->start(subUrl, stages));
        ASSERT_TRUE(error);
        try {
            std::rethrow_exception(error);
        } catch (const PlatformError& platform) {
            EXPECT_EQ(platform.code(), c.code);
            EXPECT_TRUE(platform.message().contains(c.text));
        }
        // The failing stage is also the last one entered: a rejected configuration does not get as
        // far as connecting.
        EXPECT_EQ(stages.stages.last(), c.failedStage);
        // The refusal was thrown, so it is noted as "error" rather than "failed".
        EXPECT_EQ(stages.results.last(), QStringLiteral("error"));
    }
}

// Two ways of missing the started state, staying in starting until the limit and dropping back to
// stopped. Both end with the same message, but the second must not wait out the limit.
TEST_F(SingboxVpnEngineTest, StartedStateNotReached)
{
    auto engine = readyEngine();
    const struct {
        QByteArray control;
        bool untilLimit;  // else it ends when the service falls back to stopped
        int pace;
    } cases[] = {
        {R"({"afterStart":"stayStarting"})", true, 20},
        {R"({"afterStart":"fallBackToIdle"})", false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control.toStdString());
        writeControl(c.control);
        stages = {};
        Started<> start(engine->start(subUrl, stages));
        ASSERT_TRUE(driveUntil([&] { return start.done() || stages.stages.size() == 4; }));
        // Taken once the last stage has begun, so the time spent on the download, the check and
        // the connect is not counted.
        const qint64 waitBegan = timers.monotonicMs();
        ASSERT_TRUE(driveUntil([&] { return start.done(); }, c.pace));
        const qint64 waited = timers.monotonicMs() - waitBegan;
        if (c.untilLimit) {
            // Allows one poll pause less than the limit, because part of the wait may have passed
            // before the test noticed the stage.
            EXPECT_GE(waited, timings.startedLimit.count() - timings.statePollDelay.count());
        } else {
            EXPECT_LT(waited, timings.startedLimit.count());
        }
        EXPECT_EQ(messageOf<StateError>(start.error()), QStringLiteral("Сервис Sing-box не вышел в состояние started."));
        EXPECT_EQ(stages.stages.last(), QStringLiteral("service_started"));
        // Here the stage returned false and the engine raised the error afterwards, hence "failed"
        // and not "error".
        EXPECT_EQ(stages.results.last(), QStringLiteral("failed"));
        writeControl("{}");
        finish(engine->stop());
    }
}

TEST_F(SingboxVpnEngineTest, HungStartTimesOutAndDisconnects)
{
    auto engine = readyEngine();
    writeControl(R"({"startService":"hang"})");
    Started<> start(engine->start(subUrl, stages));
    // The clock moves only after the daemon has received the call, so the time limit below is
    // spent on the connect stage.
    ASSERT_TRUE(driveUntil([&] { return daemonCalls().contains(QStringLiteral("StartService")); }));
    // Stops 100 ms short of the limit to show that nothing is given up early; the remaining 100 ms
    // then trigger the timeout.
    timers.advance(timings.connectLimit - 100ms);
    EXPECT_FALSE(start.done());
    EXPECT_FALSE(daemonCalls().contains(QStringLiteral("StopService")));
    timers.advance(100ms);
    ASSERT_TRUE(driveUntil([&] { return start.done(); }));
    EXPECT_EQ(messageOf<VpnTimeoutError>(start.error()), QStringLiteral("VPN connect timed out after 45s"));
    EXPECT_EQ(stages.stages.last(), QStringLiteral("engine_connect"));
    // The abandoned start is followed by a disconnect.
    const QStringList calls = daemonCalls();
    // Positions are compared because the order matters. Without a StopService call the left side
    // would be -1 and the check would fail.
    EXPECT_GT(calls.lastIndexOf(QStringLiteral("StopService")), calls.lastIndexOf(QStringLiteral("StartService")));
}

// Engines share the process's one desktop: a later engine's set-up leaves the earlier one's status flowing.
TEST_F(SingboxVpnEngineTest, SecondEngineKeepsTheFirstOnesStatus)
{
    auto first = readyEngine();
    QStringList secondStatuses;
    auto second = makeEngine(&secondStatuses);
    // Only initialized: setting up the second engine must not take the status reports away from
    // the first.
    finish(second->initialize());
    statuses.clear();
    finish(second->start(subUrl, stages));
    // The second engine starts the session, yet the first one's log must show it too.
    EXPECT_TRUE(driveUntil([&] { return statuses.contains(QStringLiteral("CONNECTED")); }));
    EXPECT_TRUE(secondStatuses.contains(QStringLiteral("CONNECTED")));
    // Stopped through the first engine, which controls the same desktop and therefore the same
    // session.
    finish(first->stop());
}

TEST_F(SingboxVpnEngineTest, StopFailuresPassOnAndKeepTheOptions)
{
    auto engine = readyEngine();
    finish(engine->start(subUrl, stages));
    // Waits for a filled list first; otherwise the check that a failed stop keeps the options
    // would have nothing to keep.
    ASSERT_TRUE(driveUntil([&] { return !options.isEmpty() && !options.last().isEmpty(); }));
    for (const QByteArray& control : {QByteArray(R"({"stopService":"fail","stopMessage":"stuck"})"), QByteArray(R"({"stopService":"hang"})")}) {
        SCOPED_TRACE(control.toStdString());
        writeControl(control);
        // The call log runs on across both cases, so a new call is recognised by an increased
        // count rather than by its presence.
        const qsizetype stopsBefore = daemonCalls().count(QStringLiteral("StopService"));
        Started<> stop(engine->stop());
        ASSERT_TRUE(driveUntil([&] { return stop.done() || daemonCalls().count(QStringLiteral("StopService")) > stopsBefore; }));
        timers.advance(environment.timings.stopServiceDeadline);  // a hung stop is bounded by its deadline
        ASSERT_TRUE(driveUntil([&] { return stop.done(); }));
        const auto error = stop.error();
        ASSERT_TRUE(error);
        try {
            std::rethrow_exception(error);
        } catch (const PlatformError& platform) {
            // A refusal by the daemon and an expired deadline give the caller the same code.
            EXPECT_EQ(platform.code(), QStringLiteral("DISCONNECT_FAILED"));
        }
        // A failed stop leaves the session as it was, so no empty list may be reported, unlike
        // after a successful stop.
        EXPECT_FALSE(options.last().isEmpty());
    }
    writeControl("{}");
    // With the daemon answering normally again, the same engine must still be able to stop the
    // session that survived both failures.
    finish(engine->stop());
}

// The outbounds' URL tests belong to the session: a stop ends them, also one the daemon refuses.
TEST_F(SingboxVpnEngineTest, UrlTestsEndWithTheSession)
{
    for (const QByteArray& control : {QByteArray("{}"), QByteArray(R"({"stopService":"fail","stopMessage":"stuck"})")}) {
        SCOPED_TRACE(control.toStdString());
        // Set before the engine is made, as the start of each round needs a daemon that behaves
        // normally.
        writeControl("{}");
        auto engine = readyEngine();
        finish(engine->start(subUrl, stages));
        const auto urlTests = [this] { return daemonCalls().count(QStringLiteral("URLTest")); };
        const qsizetype before = urlTests();
        // One interval is enough for a test to become due, which proves that the timer ran before
        // the stop.
        timers.advance(timings.pingInterval);
        ASSERT_TRUE(driveUntil([&] { return urlTests() > before; })) << "the session tests its outbounds";

        writeControl(control);
        Started<> stop(engine->stop());
        ASSERT_TRUE(driveUntil([&] { return stop.done(); }));
        const qsizetype atStop = urlTests();
        // Three more intervals would each make a test due if the timer had outlived the session.
        for (int i = 0; i < 3; ++i) {
            timers.advance(timings.pingInterval);
        }
        finish(engine->refreshState());  // a later call to the daemon: a URL test sent before it has landed
        EXPECT_EQ(urlTests(), atStop);
        writeControl("{}");
        // In the refused case the session is still up, so it is ended here before the next round
        // begins.
        finish(engine->stop());
    }
}

TEST_F(SingboxVpnEngineTest, EngineFaultsGoToLogAndFaultCallbacks)
{
    auto engine = readyEngine();
    writeControl(R"({"afterStart":"fatal","fatalMessage":"open tun: permission denied"})");
    EXPECT_TRUE(failureOf(engine->start(subUrl, stages)));
    // The fault comes through its own callback, separately from the failed start, and may arrive
    // later.
    ASSERT_TRUE(driveUntil([&] { return !faults.isEmpty(); }));
    EXPECT_EQ(faults.first(), QStringLiteral("open tun: permission denied"));
    // The fault callback gets the bare message, while the log line carries a prefix.
    EXPECT_TRUE(logs.contains(QStringLiteral("sing-box fault: open tun: permission denied")));
    EXPECT_EQ(statuses.last(), QStringLiteral("DISCONNECTED"));
}

TEST_F(SingboxVpnEngineTest, DownloadOutcomes)
{
    // No permission step is made, since each case here ends before the daemon would be asked for
    // anything.
    auto engine = makeEngine();
    EXPECT_EQ(messageOf<ArgumentError>(failureOf(engine->start(QString(), stages))),
              QStringLiteral("subUrl пустой — нечего подключать."));
    // An empty address is rejected before the first stage, so the runner must not have been
    // called.
    EXPECT_TRUE(stages.stages.isEmpty());

    // The URL is not repeated in the error: it carries the user's credentials.
    const QString bad = messageOf<VpnFormatError>(failureOf(engine->start(QStringLiteral("http://exa mple/token"), stages)));
    EXPECT_TRUE(bad.startsWith(QStringLiteral("Некорректный subUrl: ")));
    EXPECT_FALSE(bad.contains(QStringLiteral("token")));

    http.response = ConfigHttpResponse{503, "text/plain", "down"};
    EXPECT_EQ(messageOf<StateError>(failureOf(engine->start(subUrl, stages))),
              QStringLiteral("Не удалось загрузить конфиг подписки: HTTP 503"));
    // An answer with a bad status keeps its number in the event; the thrown errors below have
    // none, because no answer arrived.
    EXPECT_EQ(bus.of<HttpAppEvent>().last().status, 503);
    EXPECT_EQ(bus.of<HttpAppEvent>().last().error, QStringLiteral("http_error"));

    const struct {
        std::exception_ptr error;
        const char* kind;
    } failures[] = {
        {std::make_exception_ptr(VpnTimeoutError(QStringLiteral("slow"))), "timeout"},
        {std::make_exception_ptr(SocketError(QStringLiteral("refused"))), "network"},
        {std::make_exception_ptr(VpnHttpClientError(QStringLiteral("bad"))), "network"},
        {std::make_exception_ptr(std::runtime_error("odd")), "other"},
    };
    for (const auto& f : failures) {
        // Takes precedence over the 503 response still set in the fake client.
        http.error = f.error;
        EXPECT_TRUE(failureOf(engine->start(subUrl, stages)));
        EXPECT_FALSE(bus.of<HttpAppEvent>().last().status.has_value());
        // The event carries a short kind instead of the exception's text. An unknown exception
        // type falls into "other".
        EXPECT_EQ(bus.of<HttpAppEvent>().last().error, QString::fromUtf8(f.kind));
    }
}

TEST_F(SingboxVpnEngineTest, EmptyDocumentIsLeftToTheCheck)
{
    auto engine = readyEngine();
    // Status 204 with an empty body counts as a successful download, and the empty document is
    // rejected one stage later by the configuration check.
    http.response = ConfigHttpResponse{204, QByteArray(), QByteArray()};
    const auto error = failureOf(engine->start(subUrl, stages));
    try {
        std::rethrow_exception(error);
    } catch (const PlatformError& platform) {
        EXPECT_EQ(platform.code(), QStringLiteral("INVALID_CONFIG"));
    }
    // The first result belongs to the download stage, which shows that the error came after it.
    EXPECT_EQ(stages.results.first(), QStringLiteral("success"));
}

}  // namespace
}  // namespace tavix::testing
