// The engine client's waits in virtual time: a daemon that never answers, a service command or
// worker that never ends, a download that hangs. Real calls and processes run; only the
// client's clock is fake.
#include "veltra_singbox_client/testing/standin_fixture.h"

#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "veltra_singbox_client/src/desktop/singbox_desktop.h"
#include "shared/errors/wait_ended.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"

#include <QFileInfo>
#include <QTcpSocket>

#include <csignal>
#include <map>

namespace tavix::testing {
namespace {

using namespace std::chrono_literals;

// Checks the client's deadlines, retry pauses and process limits by moving a fake clock by hand,
// while the gRPC calls and child processes beneath it are real. A test starts a task, lets real
// I/O catch up with settle or spinUntil, then advances the clock, often to 100 ms before a limit
// and then over it. That order matters: a clock moved before the wait has registered its timer
// does not count towards it. This elevator reports success without running anything, so a hung
// daemon stays hung after its supposed reinstall.
class AcceptingElevator final : public Elevator {
public:
    QCoro::Task<bool> runElevated(const QString&, const QStringList& arguments) override
    {
        calls.append(arguments);
        co_return true;
    }
    QList<QStringList> calls;
};

// The fake clock, counting the single-shot timers asked of it by their delay.
class CountingTimers final : public TimerService {
public:
    explicit CountingTimers(FakeTimerService& clock) : m_clock(&clock) {}
    // Ends the waits made through this object while its overrides can still be called; in the base
    // class destructor they no longer could.
    ~CountingTimers() override { endWaits(); }
    QDateTime now() const override { return m_clock->now(); }
    qint64 monotonicMs() const override { return m_clock->monotonicMs(); }
    TimerHandle singleShot(std::chrono::milliseconds delay, Callback callback) override
    {
        // Counts requests and not expiries, so a timer cancelled early is included. A delay seen
        // for the first time starts from 0.
        ++requested[delay];
        return m_clock->singleShot(delay, std::move(callback));
    }
    TimerHandle periodic(std::chrono::milliseconds interval, Callback callback) override
    {
        return m_clock->periodic(interval, std::move(callback));
    }
    std::map<std::chrono::milliseconds, int> requested;

private:
    // Not owned; the clock has to outlive this wrapper.
    FakeTimerService* m_clock;
};

// Stores plain pointers, so the clock, runner and elevator must outlive the environment. The
// timings keep their defaults, unlike those of StandinFixture, and hostDir is left for the caller
// to set.
SingboxEnvironment virtualEnvironment(FakeTimerService& clock, ProcessRunner& runner, Elevator& elevator, const QString& address)
{
    SingboxEnvironment environment;
    environment.timers = &clock;
    environment.processRunner = &runner;
    environment.elevator = &elevator;
    environment.daemonAddress = address;
    environment.protocol = GrpcDaemonProtocol::source();
    return environment;
}

// Alternates real I/O and steps of virtual time until the task is done.
template <typename T>
void drive(FakeTimerService& clock, const Started<T>& started, std::chrono::milliseconds step, int maxSteps = 1000)
{
    // Settling comes before each step, so that an answer already under way can arm the next timer
    // before time moves on. With a step of 500 ms the 1000 rounds cover at most 500 s of virtual
    // time.
    for (int i = 0; i < maxSteps && !started.done(); ++i) {
        settle();
        clock.advance(step);
    }
    // Gives an end still travelling from another thread up to 2 s of real time. The result is not
    // checked here; the caller has to assert that the task is done.
    spinUntil([&] { return started.done(); }, 2000);
}

TEST(VirtualTime, HungDaemonIsReinstalledAndTheWaitGivesUp)
{
    FakeTimerService clock;
    CountingTimers counting(clock);
    ScriptedRunner runner;  // "service status" exits 0: running
    AcceptingElevator elevator;
    SilentServer daemon;
    QTemporaryDir host;
    SingboxEnvironment environment = virtualEnvironment(clock, runner, elevator, daemon.address());
    // Replaces the bare clock set by virtualEnvironment. Time still comes from `clock`, but each
    // single-shot request is now counted.
    environment.timers = &counting;
    environment.hostDir = host.path();
    SingboxDesktop desktop(environment);
    await(desktop.initialize(EngineOptions{}));

    const qint64 begin = clock.monotonicMs();
    Started<bool> permission(desktop.requestVPNPermission());
    drive(clock, permission, 500ms);
    ASSERT_TRUE(permission.done());
    EXPECT_FALSE(permission.value());
    ASSERT_EQ(elevator.calls.size(), 1);
    // The service status says running, yet the daemon does not answer, and that leads to an
    // install and not to a start.
    EXPECT_EQ(elevator.calls.at(0).value(1), QStringLiteral("install"));
    // One 3 s query, then exactly 20 attempts of 3 s with 500 ms between them. (Virtual time runs
    // on while a cancelled call's end travels back from gRPC's thread, so the time is only a floor.)
    EXPECT_EQ(counting.requested[3s], 1 + 20);
    // Twenty attempts have nineteen gaps between them; there is no pause after the last.
    EXPECT_EQ(counting.requested[500ms], 19);
    // The floor is 3000 + 60000 + 9500 = 72500 ms.
    EXPECT_GE(clock.monotonicMs() - begin, 3000 + 20 * 3000 + 19 * 500);
}

TEST(VirtualTime, EveryDaemonCallGivesUpAtItsDeadline)
{
    FakeTimerService clock;
    ScriptedRunner runner;
    AcceptingElevator elevator;
    SilentServer daemon;
    SingboxDesktop desktop(virtualEnvironment(clock, runner, elevator, daemon.address()));
    await(desktop.initialize(EngineOptions{}));
    // Default timings, the same as the desktop has, because virtualEnvironment does not change
    // them.
    const SingboxTimings limits;
    const struct {
        const char* name;
        std::function<QCoro::Task<>()> call;
        std::chrono::milliseconds deadline;
    } cases[] = {
        {"connect", [&] { return desktop.connect(SessionOptions{}); }, limits.startServiceDeadline},
        {"disconnect", [&] { return desktop.disconnect(); }, limits.stopServiceDeadline},
        {"closeAllConnections", [&] { return desktop.closeAllConnections(); }, limits.closeConnectionsDeadline},
        {"urlTest", [&] { return desktop.urlTest(QStringLiteral("select")); }, limits.urlTestDeadline},
        {"selectOutbound", [&] { return desktop.selectOutbound(QStringLiteral("select"), QStringLiteral("a")); },
         limits.selectOutboundDeadline},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Started<> call(c.call());
        // Lets the call get under way and arm its deadline before the clock is moved.
        settle();
        clock.advance(c.deadline - 100ms);
        settle();
        EXPECT_FALSE(call.done());
        clock.advance(100ms);
        // The deadline has passed on the client's clock, but the end of the cancelled call still
        // has to arrive through real I/O.
        ASSERT_TRUE(spinUntil([&] { return call.done(); }));
        EXPECT_TRUE(call.failed());
    }
}

TEST(VirtualTime, HungServiceStatusIsKilledAtItsLimitAndReadsUnknown)
{
    FakeTimerService clock;
    QtProcessRunner runner(clock);
    QTemporaryDir host;
    const QString pidPath = host.filePath(QStringLiteral("status.pid"));
    QFile script(host.filePath(DaemonServiceManager::executableName));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Writes its process id and then uses exec, so sleep takes over the shell's id. The recorded
    // id is therefore the process that must die, and no child of a shell is left behind.
    script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 600\n").arg(pidPath).toUtf8());
    // Closing flushes the script to disk, and Linux will not execute a file that is still open for
    // writing.
    script.close();
    ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    SingboxEnvironment environment;
    environment.timers = &clock;
    environment.processRunner = &runner;
    environment.hostDir = host.path();
    DaemonServiceManager manager(environment, environment.daemonAddress);

    Started<DaemonServiceStatus> probe(manager.probeService());
    // Both conditions are needed: the timer shows that the limit is running, and a file with
    // content shows that the id can be read.
    ASSERT_TRUE(spinUntil([&] { return clock.activeTimers() > 0 && QFileInfo(pidPath).size() > 0; }));
    QFile pidFile(pidPath);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong());
    clock.advance(environment.timings.serviceStatusLimit - 100ms);
    EXPECT_FALSE(probe.done());
    clock.advance(100ms);
    ASSERT_TRUE(spinUntil([&] { return probe.done(); }));
    EXPECT_EQ(probe.value(), DaemonServiceStatus::unknown);
    // Signal 0 delivers nothing and only tests whether the process exists. A killed process that
    // nobody has waited for still exists, so an error here also proves the reaping.
    EXPECT_NE(::kill(pid, 0), 0);  // killed and reaped
}

// A child process still running when the session's timers end: the run fails with WaitEnded,
// the process is killed and reaped, and the waiting frame is freed.
TEST(VirtualTime, ARunStillGoingWhenTheTimersEndIsKilledAndEnds)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "timers destroyed" : "waits ended");
        // Held by pointer so that the test can destroy it while the runner still refers to it.
        auto clock = std::make_unique<FakeTimerService>();
        QtProcessRunner runner(*clock);
        QTemporaryDir host;
        const QString pidPath = host.filePath(QStringLiteral("run.pid"));
        // Detects the end of the coroutine frame. The frame keeps its own copy of this pointer, so
        // the use count falls back to 1 only when the frame is freed.
        auto held = std::make_shared<int>(0);
        const QString shell = QStringLiteral("/bin/sh");
        const QStringList arguments{QStringLiteral("-c"), QStringLiteral("echo $$ > '%1'; exec sleep 600").arg(pidPath)};
        auto run = [&runner, &shell, &arguments](std::shared_ptr<int>) -> QCoro::Task<> {
            // The one-hour limit is never reached, so only the end of the timers can finish this
            // run.
            co_await runner.run(shell, arguments, 1h);
        };
        Started<> running(run(held));
        ASSERT_TRUE(spinUntil([&] { return clock->activeTimers() > 0 && QFileInfo(pidPath).size() > 0; }));
        QFile pidFile(pidPath);
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong());
        if (destroy) {
            clock.reset();
        } else {
            clock->endWaits();
        }
        // Not waited for: the run must end inside reset or endWaits itself, with the child already
        // reaped.
        ASSERT_TRUE(running.done());
        EXPECT_THROW(running.rethrow(), WaitEnded);
        EXPECT_NE(::kill(pid, 0), 0);  // killed and reaped
        EXPECT_EQ(held.use_count(), 1);
    }
}

TEST(VirtualTime, AReadWaitingWhenItsProcessIsDroppedEnds)
{
    FakeTimerService clock;
    QtProcessRunner runner(clock);
    QTemporaryDir host;
    const QString pidPath = host.filePath(QStringLiteral("worker.pid"));
    std::unique_ptr<RunningProcess> process;
    const QString shell = QStringLiteral("/bin/sh");
    const QStringList arguments{QStringLiteral("-c"), QStringLiteral("echo $$ > '%1'; exec sleep 600").arg(pidPath)};
    auto start = [&]() -> QCoro::Task<> { process = co_await runner.start(shell, arguments); };
    finish(start());
    ASSERT_TRUE(process);
    // The child writes only to its file and nothing to standard output, so this read stays pending
    // until the process object goes.
    Started<std::optional<QString>> line(process->readLine());
    ASSERT_TRUE(spinUntil([&] { return QFileInfo(pidPath).size() > 0; }));
    QFile pidFile(pidPath);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong());
    ASSERT_FALSE(line.done());
    // Ends the read at once with WaitEnded, whereas the death of the child takes real time and is
    // waited for below.
    process.reset();
    EXPECT_THROW(line.rethrow(), WaitEnded);
    // The process object goes once its killed process has been reaped.
    ASSERT_TRUE(spinUntil([&] { return ::kill(pid, 0) != 0; }));
    // processEvents called outside a running event loop does not carry out deleteLater requests,
    // so they are delivered here, before the runner and the clock go out of scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(VirtualTime, HungStateQueryReadsStoppedAfterThreeSeconds)
{
    FakeTimerService clock;
    ScriptedRunner runner;
    AcceptingElevator elevator;
    SilentServer daemon;
    const SingboxEnvironment environment = virtualEnvironment(clock, runner, elevator, daemon.address());
    SingboxDesktop desktop(environment);
    await(desktop.initialize(EngineOptions{}));

    QList<ServiceState> states;
    auto subscription = desktop.serviceStateStream().listen([&](ServiceState s) { states.append(s); });
    Started<ServiceState> state(desktop.getServiceState());
    settle();
    // Stops 100 ms short of the 3 s limit; the next advance reaches it exactly. A query that runs
    // out is read as stopped and does not throw.
    clock.advance(2900ms);
    settle();
    EXPECT_FALSE(state.done());
    clock.advance(100ms);
    ASSERT_TRUE(spinUntil([&] { return state.done(); }));
    EXPECT_EQ(state.value(), ServiceState::stopped);
    // The status stream never opened, so nothing was emitted for it.
    EXPECT_TRUE(states.isEmpty());
}

TEST(VirtualTime, UnreachableDaemonEmitsStoppedOnceWhileRetrying)
{
    FakeTimerService clock;
    ScriptedRunner runner;
    AcceptingElevator elevator;
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    // Closing frees the port again, so a connection to it is refused at once. The silent server of
    // the other tests leaves calls hanging instead.
    closed.close();
    const SingboxEnvironment environment = virtualEnvironment(clock, runner, elevator, address);
    SingboxDesktop desktop(environment);
    await(desktop.initialize(EngineOptions{}));

    QList<ServiceState> states;
    QStringList faults;
    auto faultSub = desktop.faultStream().listen([&](const QString& f) { faults << f; });
    auto stateSub = desktop.serviceStateStream().listen([&](ServiceState s) { states.append(s); });
    EXPECT_TRUE(spinUntil([&] { return !states.isEmpty(); }));
    // Four steps make 12 s of virtual time in which the loop keeps failing. Neither a second
    // stopped nor a fault may come out of that.
    for (int retry = 0; retry < 4; ++retry) {
        clock.advance(3s);
        settle();
    }
    EXPECT_EQ(states, QList{ServiceState::stopped});
    EXPECT_TRUE(faults.isEmpty());
}

class WorkerVirtualTime : public StandinFixture {};

TEST_F(WorkerVirtualTime, SilentWorkerTimesOutAfterTenSecondsAndIsKilled)
{
    FakeTimerService& clock = timers;
    SingboxDesktop desktop(environment);
    await(desktop.initialize(EngineOptions{}));
    writeControl(R"({"worker":"silent"})");

    Started<> check(desktop.checkConfig(validConfig.arg(1)));
    // Waits for the worker's timer to be armed. The second condition ends the wait early if the
    // check has already finished, instead of spinning to the bound.
    ASSERT_TRUE(spinUntil([&] { return clock.activeTimers() > 0 || check.done(); }));
    clock.advance(9900ms);
    EXPECT_FALSE(check.done());
    clock.advance(100ms);
    ASSERT_TRUE(spinUntil([&] { return check.done(); }));
    EXPECT_THROW(check.rethrow(), VpnTimeoutError);
    // The worker is killed on a timeout too, and exactly once.
    EXPECT_EQ(runner.kills, 1);
}

}  // namespace
}  // namespace tavix::testing
