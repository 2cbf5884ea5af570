#pragma once

// A stand-in daemon of our own for each test: its runtime folder, a host folder holding a copy
// of its executable, a free port, and an engine-client environment pointing at them.

#include "shared/async/timer_service.h"
#include "shared/testing/support/async_test.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"
#include "veltra_singbox_client/src/desktop/daemon_service_manager.h"
#include "veltra_singbox_client/src/desktop/singbox_desktop.h"
#include "veltra_singbox_client/src/desktop/singbox_environment.h"
#include "veltra_singbox_client/src/process/elevator.h"
#include "veltra_singbox_client/src/process/process_runner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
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

// Runs a task to its end on the event loop (real I/O and real timers) and gives its value.
template <typename T>
T finish(QCoro::Task<T> task)
{
    Started<T> started(std::move(task));
    EXPECT_TRUE(spinUntil([&] { return started.done(); }));
    started.rethrow();
    if constexpr (!std::is_void_v<T>) {
        return started.value();
    }
}

// Runs a task to its end and gives its error; one that succeeded fails the test.
inline std::exception_ptr failureOf(QCoro::Task<> task)
{
    Started<> started(std::move(task));
    EXPECT_TRUE(spinUntil([&] { return started.done(); }));
    return started.failure();
}

// Answers every run with a scripted exit code and remembers the command; starts nothing.
class ScriptedRunner final : public ProcessRunner {
public:
    QCoro::Task<ProcessResult> run(const QString& program, const QStringList& arguments) override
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
    QCoro::Task<ProcessResult> run(const QString& program, const QStringList& arguments) override
    {
        co_return co_await m_inner.run(program, arguments);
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

class StandinFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(host.isValid());
        qputenv("VELTRA_DAEMON_RUNTIME_DIR", runtime.path().toUtf8());
        qputenv("VELTRA_DAEMON_OWNER_PID", QByteArray::number(QCoreApplication::applicationPid()));
        daemonPath = host.filePath(DaemonServiceManager::executableName);
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("TAVIX_DAEMON_STANDIN"), daemonPath));
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        address = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
        probe.close();

        environment.timers = &timers;
        environment.processRunner = &runner;
        environment.elevator = &elevator;
        environment.hostDir = host.path();
        environment.daemonAddress = address;
        environment.timings.daemonInfoDeadline = std::chrono::milliseconds(800);
        environment.timings.readinessRetryDelay = std::chrono::milliseconds(100);
        environment.timings.resubscribeDelay = std::chrono::milliseconds(200);
    }

    void TearDown() override
    {
        // The platform instance of an engine client lives on in a global; it must not outlive this test's timers.
        SingboxPlatformInterface::setInstance(nullptr);
        daemonCommand({QStringLiteral("service"), QStringLiteral("uninstall")});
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
    QtTimerService timers;
    RecordingRunner runner;
    RecordingElevator elevator{runner};
    SingboxEnvironment environment;
};

inline const QString validConfig = QStringLiteral(
    R"({"outbounds":[{"type":"selector","tag":"select","outbounds":["auto","vless-a","trojan-b","direct"]},)"
    R"({"type":"urltest","tag":"auto"},{"type":"vless","tag":"vless-a","server":"127.0.0.1","server_port":%1},)"
    R"({"type":"trojan","tag":"trojan-b","server":"127.0.0.1","server_port":1},{"type":"direct","tag":"direct"}]})");

}  // namespace tavix::testing
