#pragma once

// A stand-in daemon of our own for each test: its runtime folder, a host folder holding a copy
// of its executable, a free port, and an engine-client environment pointing at them, with the
// product's waits on a virtual clock.

#include "shared/async/timer_service.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"
#include "veltra_singbox_client/src/desktop/daemon_service_manager.h"
#include "veltra_singbox_client/src/desktop/singbox_desktop.h"
#include "veltra_singbox_client/src/desktop/singbox_environment.h"
#include "veltra_singbox_client/src/grpc/grpc_daemon_protocol.h"
#include "veltra_singbox_client/src/process/elevator.h"
#include "veltra_singbox_client/src/process/process_runner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace tavix::testing {

// Runs the event loop until the condition holds; the wall-clock bound only keeps a broken
// test from running forever.
inline bool spinUntil(const std::function<bool()>& condition, int boundMs = 20000)
{
    QDeadlineTimer bound(boundMs);
    while (!condition()) {
        if (bound.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Gives real I/O (gRPC answers, cancellations) a moment on the event loop.
inline void settle()
{
    QDeadlineTimer moment(20);
    while (!moment.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
}

// Accepts TCP connections and never says a word: a daemon that hangs every call.
class SilentServer : public QTcpServer {
public:
    SilentServer()
    {
        listen(QHostAddress::LocalHost, 0);
        QObject::connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                socket->setParent(this);
                ++accepted;
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }
    int accepted = 0;
};

using WaitUntil = std::function<bool(const std::function<bool()>&)>;

// Runs a task to its end on the event loop (real I/O and real timers, unless `until` moves a
// virtual clock too) and gives its value.
template <typename T>
T finish(QCoro::Task<T> task, const WaitUntil& until = [](const auto& condition) { return spinUntil(condition); })
{
    Started<T> started(std::move(task));
    EXPECT_TRUE(until([&] { return started.done(); }));
    started.rethrow();
    if constexpr (!std::is_void_v<T>) {
        return started.value();
    }
}

// Runs a task to its end and gives its error (none when it succeeded).
inline std::exception_ptr failureOf(QCoro::Task<> task,
                                    const WaitUntil& until = [](const auto& condition) { return spinUntil(condition); })
{
    Started<> started(std::move(task));
    EXPECT_TRUE(until([&] { return started.done(); }));
    return started.error();
}

// Answers every run with a scripted exit code and remembers the command; starts nothing.
class ScriptedRunner final : public ProcessRunner {
public:
    QCoro::Task<ProcessResult> run(const QString& program, const QStringList& arguments, std::chrono::milliseconds) override
    {
        lastProgram = program;
        lastArguments = arguments;
        if (failToStart) {
            throw ProcessError(program, arguments, QStringLiteral("No such file or directory"));
        }
        ProcessResult result;
        result.exitCode = exitCode;
        co_return result;
    }
    QCoro::Task<std::unique_ptr<RunningProcess>> start(const QString& program, const QStringList& arguments) override
    {
        throw ProcessError(program, arguments, QStringLiteral("not supported"));
        co_return std::unique_ptr<RunningProcess>();
    }
    int exitCode = 0;
    bool failToStart = false;
    QString lastProgram;
    QStringList lastArguments;
};

// Records elevated commands and runs them directly.
class RecordingElevator final : public Elevator {
public:
    explicit RecordingElevator(ProcessRunner& runner) : m_direct(runner, false) {}
    QCoro::Task<bool> runElevated(const QString& program, const QStringList& arguments) override
    {
        calls.append(arguments);
        if (decline) {
            co_return false;
        }
        co_return co_await m_direct.runElevated(program, arguments);
    }
    QList<QStringList> calls;
    bool decline = false;

private:
    PosixElevator m_direct;
};

// Counts the kills of the processes it started.
class RecordingRunner final : public ProcessRunner {
public:
    explicit RecordingRunner(TimerService& timers) : m_inner(timers) {}
    QCoro::Task<ProcessResult> run(const QString& program, const QStringList& arguments, std::chrono::milliseconds limit) override
    {
        co_return co_await m_inner.run(program, arguments, limit);
    }
    QCoro::Task<std::unique_ptr<RunningProcess>> start(const QString& program, const QStringList& arguments) override
    {
        auto process = co_await m_inner.start(program, arguments);
        co_return std::unique_ptr<RunningProcess>(new Counted(std::move(process), &kills));
    }
    int kills = 0;

private:
    struct Counted final : RunningProcess {
        Counted(std::unique_ptr<RunningProcess> inner, int* kills) : inner(std::move(inner)), kills(kills) {}
        QCoro::Task<std::optional<QString>> readLine() override { return inner->readLine(); }
        QCoro::Task<QByteArray> readAllStandardError() override { return inner->readAllStandardError(); }
        void kill() override
        {
            ++*kills;
            inner->kill();
        }
        std::unique_ptr<RunningProcess> inner;
        int* kills;
    };
    QtProcessRunner m_inner;
};

// Moves virtual time along with real time, `pace` times as fast, while the event loop delivers
// real I/O, until the condition holds. Long waits are jumped over by the tests themselves. The
// wall-clock bound only keeps a broken test from running forever.
inline bool driveUntil(FakeTimerService& timers, const std::function<bool()>& condition, int pace = 4)
{
    QDeadlineTimer bound(20000);
    QElapsedTimer real;
    real.start();
    qint64 moved = 0;
    while (!condition()) {
        if (bound.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        const qint64 due = real.elapsed() * pace;
        timers.advance(std::chrono::milliseconds(due - moved));
        moved = due;
    }
    return true;
}

// A stand-in daemon of our own: its runtime folder, a host folder holding a copy of its
// executable (not installed), a free port, and an engine-client environment on the given
// virtual clock. `prepare` in the test's set-up; the daemon is uninstalled at the end.
class StandinDaemon {
public:
    explicit StandinDaemon(FakeTimerService& timers, const QString& hostTemplate = {})
        : host(hostTemplate.isEmpty() ? QTemporaryDir() : QTemporaryDir(hostTemplate)), runner(timers), elevator(runner)
    {
        environment.timers = &timers;
        environment.processRunner = &runner;
        environment.elevator = &elevator;
        environment.protocol = GrpcDaemonProtocol::source();
    }
    ~StandinDaemon() { uninstall(); }
    StandinDaemon(const StandinDaemon&) = delete;
    StandinDaemon& operator=(const StandinDaemon&) = delete;

    void prepare()
    {
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(host.isValid());
        qputenv("VELTRA_DAEMON_RUNTIME_DIR", runtime.path().toUtf8());
        qputenv("VELTRA_DAEMON_OWNER_PID", QByteArray::number(QCoreApplication::applicationPid()));
        const QString path = host.filePath(DaemonServiceManager::executableName);
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("TAVIX_DAEMON_STANDIN"), path));
        daemonPath = path;
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        address = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        environment.hostDir = host.path();
        environment.daemonAddress = address;
    }

    // Ends the daemon (once).
    void uninstall()
    {
        if (!daemonPath.isEmpty()) {
            daemonCommand({QStringLiteral("service"), QStringLiteral("uninstall")});
            daemonPath.clear();
        }
    }

    // Every call that reached the daemon, by method name, in order.
    QStringList daemonCalls() const
    {
        QFile file(runtime.filePath(QStringLiteral("calls.log")));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Runs the stand-in's command line directly (set-up and clean-up only).
    int daemonCommand(const QStringList& arguments)
    {
        QProcess process;
        process.start(daemonPath, arguments);
        process.waitForFinished(15000);
        return process.exitCode();
    }

    void install() { ASSERT_EQ(daemonCommand({QStringLiteral("service"), QStringLiteral("install"), QStringLiteral("--listen"), address}), 0); }

    void writeControl(const QByteArray& json)
    {
        QFile file(runtime.filePath(QStringLiteral("control.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
    }

    QTemporaryDir runtime;
    QTemporaryDir host;
    QString daemonPath;
    QString address;
    RecordingRunner runner;
    RecordingElevator elevator;
    SingboxEnvironment environment;
};

namespace detail {
struct VirtualClock {
    FakeTimerService timers;
};
}  // namespace detail

class StandinFixture : public ::testing::Test, protected detail::VirtualClock, public StandinDaemon {
protected:
    StandinFixture() : StandinDaemon(timers) {}

    void SetUp() override { prepare(); }
    // Before the test's own members (the desktop among them) go.
    void TearDown() override { uninstall(); }

    bool driveUntil(const std::function<bool()>& condition, int pace = 4)
    {
        return testing::driveUntil(timers, condition, pace);
    }

    template <typename T>
    T finish(QCoro::Task<T> task)
    {
        return testing::finish(std::move(task), driver());
    }

    std::exception_ptr failureOf(QCoro::Task<> task) { return testing::failureOf(std::move(task), driver()); }

    // Runs a task on real answers alone, the virtual clock standing still: none of the product's
    // time limits or retry pauses comes due, so a slow machine cannot change the outcome. For
    // work whose happy path needs no pause (the stand-in's install returns once the daemon
    // listens).
    template <typename T>
    T finishOnRealAnswers(QCoro::Task<T> task)
    {
        return testing::finish(std::move(task));
    }

    WaitUntil driver()
    {
        return [this](const std::function<bool()>& condition) { return driveUntil(condition); };
    }
};

inline const QString validConfig = QStringLiteral(
    R"({"outbounds":[{"type":"selector","tag":"select","outbounds":["auto","vless-a","trojan-b","direct"]},)"
    R"({"type":"urltest","tag":"auto"},{"type":"vless","tag":"vless-a","server":"127.0.0.1","server_port":%1},)"
    R"({"type":"trojan","tag":"trojan-b","server":"127.0.0.1","server_port":1},{"type":"direct","tag":"direct"}]})");

}  // namespace tavix::testing
