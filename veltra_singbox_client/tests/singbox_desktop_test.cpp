// The engine client against the stand-in daemon running as a real process.
#include "veltra_singbox_client/testing/standin_fixture.h"

#include "shared/testing/support/async_test.h"
#include "veltra_singbox_client/src/desktop/singbox_desktop.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"
#include "veltra_singbox_client/src/grpc/grpc_daemon_protocol.h"
#include "veltra_singbox_client/src/link/daemon_protocol_loader.h"

#include <QFileInfo>
#include <QThread>

#include <csignal>

namespace tavix::testing {
namespace {

class SingboxDesktopTest : public StandinFixture {
protected:
    // Only initialises; no service is installed here. Tests that change `environment` do so before
    // calling this.
    std::unique_ptr<SingboxDesktop> makeDesktop()
    {
        auto desktop = std::make_unique<SingboxDesktop>(environment);
        await(desktop->initialize(EngineOptions{}));
        return desktop;
    }


    // A desktop whose daemon is installed and answering.
    std::unique_ptr<SingboxDesktop> readyDesktop()
    {
        auto desktop = makeDesktop();
        EXPECT_TRUE(finishOnRealAnswers(desktop->requestVPNPermission()));
        // Drops the install recorded just above, so a later check for one call counts only what
        // the test itself caused.
        elevator.calls.clear();
        return desktop;
    }

    // Rethrowing is the way to get the concrete type back out of an exception_ptr. The code must
    // match exactly, the message only has to contain the given part. A failed ASSERT or FAIL
    // leaves this helper alone, so the calling test runs on.
    static void expectPlatformError(std::exception_ptr error, const QString& code, const QString& messagePart)
    {
        ASSERT_TRUE(error);
        try {
            std::rethrow_exception(error);
        } catch (const PlatformError& platform) {
            EXPECT_EQ(platform.code(), code);
            EXPECT_TRUE(platform.message().contains(messagePart)) << platform.message().toStdString();
        } catch (const std::exception& other) {
            FAIL() << "unexpected error " << other.what();
        }
    }
};

// The whole argument list is compared, so a changed order or an extra flag fails as well as a
// wrong address.
const QStringList installCommand(const QString& address)
{
    return {QStringLiteral("service"), QStringLiteral("install"), QStringLiteral("--listen"), address};
}

TEST_F(SingboxDesktopTest, InstallsWhenMissingAndThenAnswersWithoutElevation)
{
    auto desktop = makeDesktop();
    EXPECT_TRUE(finishOnRealAnswers(desktop->requestVPNPermission()));
    // An ASSERT, because the next line indexes the first call.
    ASSERT_EQ(elevator.calls.size(), 1);
    EXPECT_EQ(elevator.calls.at(0), installCommand(address));

    // A running, current service: true at once, no elevation.
    EXPECT_TRUE(finishOnRealAnswers(desktop->requestVPNPermission()));
    EXPECT_EQ(elevator.calls.size(), 1);
}

TEST_F(SingboxDesktopTest, StartsWhenStopped)
{
    // Installs through the fixture's own process and not through the elevator, so elevator.calls
    // is still empty when the permission is requested.
    install();
    QFile pidFile(runtime.filePath(QStringLiteral("daemon.pid")));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    ::kill(pid_t(pidFile.readAll().trimmed().toLongLong()), SIGKILL);
    auto desktop = makeDesktop();
    // A killed process does not vanish at the instant kill returns, so the probe is repeated until
    // it reads stopped. SIGKILL gives the daemon no chance to undo its installation, which keeps
    // this case apart from a missing service.
    ASSERT_TRUE(driveUntil([&] { return finish(desktop->serviceManager()->probeService()) == DaemonServiceStatus::stopped; }));

    EXPECT_TRUE(finishOnRealAnswers(desktop->requestVPNPermission()));
    ASSERT_EQ(elevator.calls.size(), 1);
    // Unlike an install, the start command carries no listen address.
    EXPECT_EQ(elevator.calls.at(0), (QStringList{QStringLiteral("service"), QStringLiteral("start")}));
}

// Both cases end in a full reinstall with the listen address, although a daemon is installed and
// running each time.
TEST_F(SingboxDesktopTest, ReinstallsWhenTheInstalledDaemonDiffers)
{
    struct Case {
        const char* name;
        QByteArray control;
        bool touchExecutable;
    };
    const Case cases[] = {
        {"modification time differs", "{}", true},
        {"daemon reports no identity", R"({"daemonInfo":"wrong"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round gets a new desktop, while the daemon of the round before is still installed.
        // Whatever readyDesktop had to do to get it answering is cleared from the recorded calls.
        auto desktop = readyDesktop();
        writeControl(c.control);
        if (c.touchExecutable) {
            // Changes only the time of the file, not its content: a copy last modified at 12:00
            // now says 11:00. Reading access is enough for the owner to set it, and Linux refuses
            // to open the file of a running program for writing.
            QFile file(daemonPath);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            ASSERT_TRUE(file.setFileTime(QFileInfo(daemonPath).lastModified().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        EXPECT_TRUE(finishOnRealAnswers(desktop->requestVPNPermission()));
        ASSERT_EQ(elevator.calls.size(), 1);
        EXPECT_EQ(elevator.calls.at(0), installCommand(address));
        // Puts the control file back, so that a case added after this one starts from a daemon
        // that behaves normally.
        writeControl("{}");
    }
}

TEST_F(SingboxDesktopTest, ProbeOutcomesLeadToInstallStartOrGiveUp)
{
    auto desktop = makeDesktop();

    // "service status" exiting 1 is unknown: an install, not a start.
    writeControl(R"({"statusExitCode":1})");
    EXPECT_TRUE(finishOnRealAnswers(desktop->requestVPNPermission()));
    // value(0) gives an empty list when nothing was elevated, so a missing call shows up as a
    // failed comparison and not as an index out of range.
    EXPECT_EQ(elevator.calls.value(0), installCommand(address));

    // A declined elevation gives false.
    elevator.calls.clear();
    // The elevator still records a declined command but does not run it. That is why one call is
    // expected together with a false result.
    elevator.decline = true;
    writeControl(R"({"statusExitCode":3})");
    EXPECT_FALSE(finishOnRealAnswers(desktop->requestVPNPermission()));
    EXPECT_EQ(elevator.calls.size(), 1);
}

// runner.kills is never reset here, so the expected numbers run from 1 to 4, one for each check.
// They show that the worker is killed after success, after a rejected configuration and after a
// malformed ready report.
TEST_F(SingboxDesktopTest, WorkerChecksTheConfigurationAndIsAlwaysKilled)
{
    auto desktop = makeDesktop();

    // finish rethrows a task's error, so an accepted configuration needs no further check. The 1
    // only fills the server_port of vless-a.
    finish(desktop->checkConfig(validConfig.arg(1)));
    EXPECT_EQ(runner.kills, 1);

    expectPlatformError(failureOf(desktop->checkConfig(QStringLiteral("{\"log\":{}}"))), QStringLiteral("INVALID_CONFIG"),
                        QStringLiteral("outbounds must be an array"));
    EXPECT_EQ(runner.kills, 2);

    writeControl(R"({"worker":"rejectConfig","rejectMessage":"unknown outbound type"})");
    expectPlatformError(failureOf(desktop->checkConfig(validConfig.arg(1))), QStringLiteral("INVALID_CONFIG"),
                        QStringLiteral("unknown outbound type"));
    EXPECT_EQ(runner.kills, 3);

    // A worker that breaks the start-up exchange is a StateError, not the INVALID_CONFIG of the
    // cases above: the configuration has not been judged at all.
    writeControl(R"({"worker":"badReady"})");
    try {
        std::rethrow_exception(failureOf(desktop->checkConfig(validConfig.arg(1))));
    } catch (const StateError& error) {
        EXPECT_EQ(error.message().toStdString(), "worker did not report a ready port: listener reported as an address");
    }
    EXPECT_EQ(runner.kills, 4);
}

TEST_F(SingboxDesktopTest, SessionStreamsReachTheMainThread)
{
    // Stays open for the whole test. Port 0 lets the system pick a free port, which is then
    // written into the vless-a outbound of the configuration.
    QTcpServer outboundServer;
    ASSERT_TRUE(outboundServer.listen(QHostAddress::LocalHost, 0));
    auto desktop = readyDesktop();

    QList<ServiceState> states;
    QList<TrafficStats> traffic;
    QList<QList<OutboundGroup>> groups;
    // Stays true once set, so a single callback on the wrong thread among many correct ones is
    // still caught at the end.
    bool offThread = false;
    auto onMain = [&] { offThread = offThread || QThread::currentThread() != qApp->thread(); };
    // The subscriptions are declared after the lists their callbacks write to, and so are
    // destroyed before them.
    auto stateSub = desktop->serviceStateStream().listen([&](ServiceState s) { onMain(); states.append(s); });
    auto trafficSub = desktop->trafficStatsStream().listen([&](const TrafficStats& t) { onMain(); traffic.append(t); });
    auto groupSub = desktop->outboundGroupStream().listen([&](const QList<OutboundGroup>& g) { onMain(); groups.append(g); });

    // The session may only start once the first stopped has arrived; otherwise the sequence
    // checked below could begin with another state.
    ASSERT_TRUE(driveUntil([&] { return states.contains(ServiceState::stopped); }));
    EXPECT_EQ(finish(desktop->getServiceState()), ServiceState::stopped);

    finish(desktop->connect(SessionOptions{validConfig.arg(outboundServer.serverPort())}));
    ASSERT_TRUE(driveUntil([&] { return states.contains(ServiceState::started); }));
    // Compares the first three entries exactly, so a repeated or skipped state before started
    // fails the test.
    EXPECT_EQ(states.mid(0, 3), (QList{ServiceState::stopped, ServiceState::starting, ServiceState::started}));
    EXPECT_EQ(finish(desktop->getServiceState()), ServiceState::started);

    ASSERT_TRUE(driveUntil([&] { return traffic.size() >= 2 && traffic.last().uplinkTotal > 0; }));
    // Marks the newest sample so far. With seen at 2, the wait ends at the third sample, and its
    // downlink total must exceed that of traffic.at(1), which shows that the totals keep growing.
    const qsizetype seen = traffic.size();
    ASSERT_TRUE(driveUntil([&] { return traffic.size() > seen; }));
    EXPECT_GT(traffic.last().downlinkTotal, traffic.at(seen - 1).downlinkTotal);

    // An empty group list may be emitted first, so the wait asks for a list with content before
    // first() is used.
    ASSERT_TRUE(driveUntil([&] { return !groups.isEmpty() && !groups.last().isEmpty(); }));
    const OutboundGroup group = groups.last().first();
    EXPECT_EQ(group.tag, QStringLiteral("select"));
    EXPECT_TRUE(group.selectable);
    EXPECT_EQ(group.selected, QStringLiteral("auto"));
    // The four members of the selector in validConfig: auto, vless-a, trojan-b and direct.
    EXPECT_EQ(group.items.size(), 4);

    finish(desktop->selectOutbound(QStringLiteral("select"), QStringLiteral("vless-a")));
    // The end of the call does not bring the new selection; that arrives later on the group
    // stream. value(0) yields a default group for an empty list, so the condition then stays
    // false.
    ASSERT_TRUE(driveUntil([&] { return groups.last().value(0).selected == QLatin1String("vless-a"); }));
    finish(desktop->urlTest(QStringLiteral("select")));
    ASSERT_TRUE(driveUntil([&] {
        const auto items = groups.last().value(0).items;
        return std::any_of(items.begin(), items.end(), [](const OutboundGroupItem& i) { return i.urlTestDelay > 0; });
    }));
    // Errors of these calls are plain gRPC errors.
    EXPECT_THROW(std::rethrow_exception(failureOf(desktop->selectOutbound(QStringLiteral("select"), QStringLiteral("nope")))),
                 GrpcError);
    finish(desktop->closeAllConnections());

    finish(desktop->disconnect());
    ASSERT_TRUE(driveUntil([&] { return states.last() == ServiceState::stopped; }));
    // Checked by presence only, because the wait above has already fixed stopped as the last
    // state.
    EXPECT_TRUE(states.contains(ServiceState::stopping));
    EXPECT_FALSE(offThread);
}

TEST_F(SingboxDesktopTest, DaemonFaultsReachCallersAsPlatformErrors)
{
    auto desktop = readyDesktop();

    // The daemon's own text must survive into the error the caller gets, here under CONNECT_FAILED
    // and below under DISCONNECT_FAILED.
    writeControl(R"({"startService":"refuse","startMessage":"tun device busy"})");
    expectPlatformError(failureOf(desktop->connect(SessionOptions{validConfig.arg(1)})), QStringLiteral("CONNECT_FAILED"),
                        QStringLiteral("tun device busy"));

    writeControl(R"({"stopService":"fail","stopMessage":"engine stuck"})");
    expectPlatformError(failureOf(desktop->disconnect()), QStringLiteral("DISCONNECT_FAILED"), QStringLiteral("engine stuck"));

    // A hung StopService is bounded.
    writeControl(R"({"stopService":"hang"})");
    // Started keeps the call pending without blocking the test, which leaves room to move the
    // clock while StopService hangs.
    Started<> stop(desktop->disconnect());
    // The failed stop above was the first StopService, so a count of 2 means that the hanging one
    // has reached the daemon. Only then is the clock moved to the deadline.
    ASSERT_TRUE(driveUntil([&] { return daemonCalls().count(QStringLiteral("StopService")) == 2; }));
    timers.advance(environment.timings.stopServiceDeadline);
    ASSERT_TRUE(driveUntil([&] { return stop.done(); }));
    expectPlatformError(stop.error(), QStringLiteral("DISCONNECT_FAILED"), QStringLiteral("Deadline"));
}

TEST_F(SingboxDesktopTest, FatalStateEmitsItsMessageAsAFault)
{
    auto desktop = readyDesktop();
    // Both listeners write into one list, because two separate lists could not show which event
    // came first.
    QStringList seen;  // faults and states, in the order the listeners got them
    auto faultSub = desktop->faultStream().listen([&](const QString& f) { seen.append(f); });
    auto stateSub = desktop->serviceStateStream().listen([&](ServiceState s) { seen.append(serviceStateName(s)); });

    writeControl(R"({"afterStart":"fatal","fatalMessage":"permission denied: open tun"})");
    // The connect itself succeeds; the fatal state follows afterwards, so it can reach the test
    // only through the streams.
    finish(desktop->connect(SessionOptions{validConfig.arg(1)}));
    ASSERT_TRUE(driveUntil([&] { return seen.contains(QStringLiteral("permission denied: open tun")); }));
    // The fault comes first, while the state is still the one the fault ended.
    EXPECT_EQ(seen.mid(seen.indexOf(QStringLiteral("permission denied: open tun"))),
              (QStringList{QStringLiteral("permission denied: open tun"), QStringLiteral("stopped")}));
}

TEST_F(SingboxDesktopTest, StateReachedWhileNotFollowedIsEmittedOnTheNextSubscription)
{
    // The loops fail before the install and wait an hour; meanwhile a session starts and fails.
    environment.timings.resubscribeDelay = std::chrono::hours(1);
    auto desktop = makeDesktop();
    QList<ServiceState> states;
    QStringList faults;
    auto stateSub = desktop->serviceStateStream().listen([&](ServiceState s) { states.append(s); });
    auto faultSub = desktop->faultStream().listen([&](const QString& f) { faults.append(f); });
    // Waits for exactly one stopped, the reading of a daemon that is not there yet. From then on
    // the loops sit in their one-hour pause.
    ASSERT_TRUE(driveUntil([&] { return states == QList<ServiceState>{ServiceState::stopped}; }));
    ASSERT_TRUE(finish(desktop->requestVPNPermission()));  // installs and waits for the daemon
    writeControl(R"({"afterStart":"fatal","fatalMessage":"tun device lost","startDelayMs":0})");
    finish(desktop->connect(SessionOptions{validConfig.arg(1)}));
    // Asks for the state directly, since the paused loops report nothing. The session must be over
    // before the clock moves, or the loops would see it still running.
    ASSERT_TRUE(driveUntil([&] { return finish(desktop->getServiceState()) == ServiceState::stopped; }));

    timers.advance(std::chrono::hours(1));
    ASSERT_TRUE(driveUntil([&] { return !faults.isEmpty(); }));
    // The first stopped comes from the unreachable daemon, the second from the new subscription.
    // Starting and started are absent because nobody followed the stream at that time.
    EXPECT_EQ(states, (QList<ServiceState>{ServiceState::stopped, ServiceState::stopped}));
}

// A desktop ends its stream loops when it goes: no pause left on the clock, no open stream, and
// nothing reaches its listeners afterwards.
TEST_F(SingboxDesktopTest, DestroyedDesktopLeavesNoLoopBehind)
{
    for (const bool daemonUp : {false, true}) {
        SCOPED_TRACE(daemonUp ? "streams open" : "loops pausing before they subscribe again");
        auto desktop = daemonUp ? readyDesktop() : makeDesktop();
        QList<ServiceState> states;
        qsizetype trafficSeen = 0;
        auto stateSub = desktop->serviceStateStream().listen([&](ServiceState s) { states.append(s); });
        auto trafficSub = desktop->trafficStatsStream().listen([&](const TrafficStats&) { ++trafficSeen; });
        auto groupSub = desktop->outboundGroupStream().listen([](const QList<OutboundGroup>&) {});
        // With no daemon, one emitted state is enough. With a daemon, a traffic sample is required
        // too, as proof that a stream is really open.
        ASSERT_TRUE(driveUntil([&] { return !states.isEmpty() && (!daemonUp || trafficSeen > 0); }));
        if (!daemonUp) {
            ASSERT_TRUE(driveUntil([&] { return timers.activeTimers() == 3; }));  // one pause per loop
        }

        // The subscriptions outlive the desktop on purpose of the check: their callbacks could
        // still count anything that arrived late.
        desktop.reset();
        EXPECT_EQ(timers.activeTimers(), 0);
        const auto seenStates = states.size();
        const auto seenTraffic = trafficSeen;
        // Takes the daemon away, which would make a surviving stream end and its loop react.
        daemonCommand({QStringLiteral("service"), QStringLiteral("uninstall")});
        // Fifty rounds of 100 ms make 5 s of client time, 25 times the fixture's resubscribe delay
        // of 200 ms, so a leftover pause would run out many times over.
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            timers.advance(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(states.size(), seenStates);
        EXPECT_EQ(trafficSeen, seenTraffic);
        EXPECT_EQ(timers.activeTimers(), 0);
    }
}

TEST_F(SingboxDesktopTest, UnreachableDaemonReadsAsStopped)
{
    auto desktop = makeDesktop();
    EXPECT_EQ(finish(desktop->getServiceState()), ServiceState::stopped);
    // Never initialised. Asking for the state still gives stopped, while an action such as
    // disconnect is refused with StateError.
    SingboxDesktop uninitialized(environment);
    EXPECT_EQ(finish(uninitialized.getServiceState()), ServiceState::stopped);
    EXPECT_THROW(std::rethrow_exception(failureOf(uninitialized.disconnect())), StateError);
}

// The protocol arrives later than the first call: callers meanwhile wait for that one load and
// share its link; a load that fails leaves the desktop uninitialised and a later call tries again.
TEST_F(SingboxDesktopTest, CallsWhileTheProtocolLoadsShareOneLoad)
{
    int asked = 0;
    // Replaced on each load, so the test always settles the newest one. The coroutine awaits a
    // copy, and settling `pending` resumes it through the state the copies share.
    std::optional<Completion<DaemonProtocol*>> pending;
    environment.protocol = [&]() -> QCoro::Task<DaemonProtocol*> {
        ++asked;
        pending = Completion<DaemonProtocol*>();
        Completion<DaemonProtocol*> arrival = *pending;
        co_return co_await arrival;
    };
    SingboxDesktop desktop(environment);

    Started<> failing(desktop.initialize(EngineOptions{}));
    pending->fail(std::make_exception_ptr(StateError(QStringLiteral("no module"))));
    // Checked without running the event loop: the failure has to reach the waiting caller within
    // the fail call itself.
    ASSERT_TRUE(failing.failed());
    EXPECT_THROW(failing.rethrow(), StateError);
    EXPECT_FALSE(desktop.isInitialized());

    Started<> first(desktop.initialize(EngineOptions{}));
    Started<> second(desktop.initialize(EngineOptions{}));
    EXPECT_FALSE(first.done() || second.done() || desktop.isInitialized());
    pending->complete(&GrpcDaemonProtocol::instance());
    EXPECT_TRUE(first.done() && !first.failed());
    EXPECT_TRUE(second.done() && !second.failed());
    EXPECT_TRUE(desktop.isInitialized());
    // One load for the failed attempt and one shared by first and second. Separate loads for those
    // two would make it 3.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(finish(desktop.getServiceState()), ServiceState::stopped);
}

// A program without the protocol's module beside it says so instead of waiting for ever.
TEST_F(SingboxDesktopTest, AMissingProtocolModuleFailsTheInitialisationWithItsReason)
{
    environment.protocol = DaemonProtocolLoader::source();
    SingboxDesktop desktop(environment);
    // The test is only meaningful while no module lies at the path the loader looks in.
    ASSERT_FALSE(QFileInfo::exists(DaemonProtocolLoader::modulePath()));
    try {
        finish(desktop.initialize(EngineOptions{}));
        // Reached only if initialisation succeeded; without it the test would pass with no error
        // thrown.
        ADD_FAILURE() << "no error";
    } catch (const StateError& error) {
        EXPECT_TRUE(error.message().contains(DaemonProtocolLoader::moduleFileName)) << error.message().toStdString();
    }
    EXPECT_FALSE(desktop.isInitialized());
}

TEST_F(SingboxDesktopTest, ChannelsMadeRightAfterTheLastOneWentKeepWorking)
{
    // Each round lets every channel go before the next is made: the moment gRPC would otherwise
    // tear its runtime down behind the new channel's back.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto desktop = makeDesktop();
        // No daemon is installed, so stopped is the expected reading. What counts is that the call
        // comes back in every round. The desktop goes at the end of the loop body, before the next
        // one is made.
        EXPECT_EQ(finish(desktop->getServiceState()), ServiceState::stopped);
    }
}

}  // namespace
}  // namespace tavix::testing
