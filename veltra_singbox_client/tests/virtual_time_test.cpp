// The engine client's waits in virtual time: a daemon that never answers, a worker that never
// reports its port. Real calls and processes run; only the client's clock is fake.
#include "standin_fixture.h"

#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "veltra_singbox_client/src/desktop/singbox_desktop.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"

#include <QTcpSocket>

namespace tavix::testing {
namespace {

using namespace std::chrono_literals;

class AcceptingElevator final : public Elevator {
public:
    QCoro::Task<bool> runElevated(const QString&, const QStringList& arguments) override
    {
        calls.append(arguments);
        co_return true;
    }
    QList<QStringList> calls;
};

// Accepts TCP connections and never says a word: a daemon that hangs every call.
class SilentServer : public QTcpServer {
public:
    SilentServer()
    {
        listen(QHostAddress::LocalHost, 0);
        QObject::connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                socket->setParent(this);
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }
};

SingboxEnvironment virtualEnvironment(FakeTimerService& clock, ProcessRunner& runner, Elevator& elevator, const QString& address)
{
    SingboxEnvironment environment;
    environment.timers = &clock;
    environment.processRunner = &runner;
    environment.elevator = &elevator;
    environment.daemonAddress = address;
    return environment;
}

// Gives real I/O (gRPC answers, cancellations) a moment on the event loop.
void settle()
{
    QDeadlineTimer moment(20);
    while (!moment.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
}

// Alternates real I/O and steps of virtual time until the task is done.
template <typename T>
void drive(FakeTimerService& clock, const Started<T>& started, std::chrono::milliseconds step, int maxSteps = 1000)
{
    for (int i = 0; i < maxSteps && !started.done(); ++i) {
        settle();
        clock.advance(step);
    }
    spinUntil([&] { return started.done(); }, 2000);
}

TEST(VirtualTime, HungDaemonIsReinstalledAndTheWaitGivesUp)
{
    FakeTimerService clock;
    ScriptedRunner runner;  // "service status" exits 0: running
    AcceptingElevator elevator;
    SilentServer daemon;
    QTemporaryDir host;
    SingboxEnvironment environment = virtualEnvironment(clock, runner, elevator, daemon.address());
    environment.hostDir = host.path();
    SingboxDesktop desktop(environment);
    await(desktop.initialize(EngineOptions{}));

    const qint64 begin = clock.monotonicMs();
    Started<bool> permission(desktop.requestVPNPermission());
    drive(clock, permission, 500ms);
    ASSERT_TRUE(permission.done());
    EXPECT_FALSE(permission.value());
    ASSERT_EQ(elevator.calls.size(), 1);
    EXPECT_EQ(elevator.calls.at(0).value(1), QStringLiteral("install"));
    // One 3 s query, then 20 attempts of 3 s with 500 ms between them. (Virtual time runs on
    // while a cancelled call's end travels back from gRPC's thread, so only the floor is exact.)
    EXPECT_GE(clock.monotonicMs() - begin, 3000 + 20 * 3000 + 19 * 500);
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
    closed.close();
    const SingboxEnvironment environment = virtualEnvironment(clock, runner, elevator, address);
    SingboxDesktop desktop(environment);
    await(desktop.initialize(EngineOptions{}));

    QList<ServiceState> states;
    QStringList faults;
    auto faultSub = desktop.faultStream().listen([&](const QString& f) { faults << f; });
    auto stateSub = desktop.serviceStateStream().listen([&](ServiceState s) { states.append(s); });
    EXPECT_TRUE(spinUntil([&] { return !states.isEmpty(); }));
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
    FakeTimerService clock;
    environment.timers = &clock;
    environment.timings = SingboxTimings();
    SingboxDesktop desktop(environment);
    await(desktop.initialize(EngineOptions{}));
    writeControl(R"({"worker":"silent"})");

    Started<> check(desktop.checkConfig(validConfig.arg(1)));
    ASSERT_TRUE(spinUntil([&] { return clock.activeTimers() > 0 || check.done(); }));
    clock.advance(9900ms);
    EXPECT_FALSE(check.done());
    clock.advance(100ms);
    ASSERT_TRUE(spinUntil([&] { return check.done(); }));
    EXPECT_THROW(check.rethrow(), VpnTimeoutError);
    EXPECT_EQ(runner.kills, 1);
}

}  // namespace
}  // namespace tavix::testing
