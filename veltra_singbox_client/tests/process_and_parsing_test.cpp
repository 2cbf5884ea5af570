// Pure rules of the service manager and worker: quoting, the elevation script, exit codes, ready lines.
#include "veltra_singbox_client/testing/standin_fixture.h"

#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "veltra_singbox_client/src/desktop/application_worker.h"
#include "veltra_singbox_client/src/desktop/daemon_service_manager.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"
#include "veltra_singbox_client/src/process/elevation_script.h"
#include "veltra_singbox_client/src/process/elevator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavix::testing {
namespace {

TEST(ElevationScript, WindowsCommandLineQuote)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("start"), QStringLiteral("start")},
        {QStringLiteral("127.0.0.1:10086"), QStringLiteral("127.0.0.1:10086")},
        {QString(), QStringLiteral("\"\"")},
        {QStringLiteral("C:\\Program Files\\Tavix"), QStringLiteral("\"C:\\Program Files\\Tavix\"")},
        {QStringLiteral("C:\\My Dir\\"), QStringLiteral("\"C:\\My Dir\\\\\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say \\\"hi\\\"\"")},
        {QStringLiteral("a\\\"b"), QStringLiteral("\"a\\\\\\\"b\"")},
        {QStringLiteral("tab\there"), QStringLiteral("\"tab\there\"")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(elevation::windowsCommandLineQuote(c.in).toStdString(), c.out.toStdString()) << c.in.toStdString();
    }
}

// Inside PowerShell's single quotes only the quote itself needs care, so it is doubled while the
// backslashes stay as they are.
TEST(ElevationScript, PowerShellQuoteDoublesSingleQuotes)
{
    EXPECT_EQ(elevation::powerShellQuote(QStringLiteral("C:\\O'Brien\\d.exe")), QStringLiteral("'C:\\O''Brien\\d.exe'"));
    EXPECT_EQ(elevation::powerShellQuote(QString()), QStringLiteral("''"));
}

TEST(ElevationScript, ScriptLaunchesThroughTheElevationPrompt)
{
    const QString script = elevation::elevationScript(
        QStringLiteral("C:\\Tavix App\\veltra-singbox-daemon.exe"),
        {QStringLiteral("service"), QStringLiteral("install"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:10086")});
    const QStringList lines = script.split(u'\n');
    // The checks below pick lines by index from 0, so adding or removing a script line means
    // updating the indexes as well as this count.
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines.at(0), QStringLiteral("try {"));
    EXPECT_EQ(lines.at(2), QStringLiteral("$startInfo.FileName = 'C:\\Tavix App\\veltra-singbox-daemon.exe'"));
    // The arguments travel as one string. None of these four has a space or quote, so they are
    // joined without quoting; the program path has its own property and needs only PowerShell's
    // quotes despite its space.
    EXPECT_EQ(lines.at(3), QStringLiteral("$startInfo.Arguments = 'service install --listen 127.0.0.1:10086'"));
    // The runas verb is what makes Windows show its elevation prompt.
    EXPECT_EQ(lines.at(5), QStringLiteral("$startInfo.Verb = 'runas'"));
    // This code has to agree with PowerShellElevator, which reads 1223 as a declined prompt, while
    // 1224 is one it reports as an error.
    EXPECT_EQ(lines.at(14), QStringLiteral("exit 1223"));
    EXPECT_EQ(lines.at(18), QStringLiteral("exit 1224"));
    EXPECT_EQ(elevation::powerShellArguments(script),
              (QStringList{QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"), QStringLiteral("-WindowStyle"),
                           QStringLiteral("Hidden"), QStringLiteral("-Command"), script}));
}

// The runner answers at once, so the elevation's outcome is known when the call returns.
bool elevate(Elevator& elevator, const QString& program, const QStringList& arguments)
{
    Started<bool> started(elevator.runElevated(program, arguments));
    EXPECT_TRUE(started.done());
    // Comes before value so that a failed elevation leaves here as its own exception, which the
    // callers catch. After a success it does nothing.
    started.rethrow();
    return started.value();
}

TEST(Elevator, ExitCodesMapToAcceptedDeclinedOrFailed)
{
    ScriptedRunner runner;
    PowerShellElevator powerShell(runner);
    PosixElevator pkexec(runner, true);
    const QString daemon = QStringLiteral("/opt/tavix/veltra-singbox-daemon");
    const QStringList start = {QStringLiteral("service"), QStringLiteral("start")};

    // The same outcome has a different code for each launcher: a declined prompt is 1223 from the
    // PowerShell script but 126 from pkexec. Declining is a normal false result, while the other
    // nonzero codes throw.
    const struct {
        Elevator* elevator;
        int exitCode;
        std::optional<bool> result;  // none: a ProcessError
    } cases[] = {
        {&powerShell, 0, true}, {&powerShell, 1223, false}, {&powerShell, 1224, std::nullopt}, {&powerShell, 1, std::nullopt},
        {&pkexec, 0, true},     {&pkexec, 126, false},      {&pkexec, 127, std::nullopt},
    };
    for (const auto& c : cases) {
        // Both elevators share this runner, so the code is set again before each launch.
        runner.exitCode = c.exitCode;
        if (c.result) {
            EXPECT_EQ(elevate(*c.elevator, daemon, start), *c.result) << c.exitCode;
        } else {
            try {
                elevate(*c.elevator, daemon, start);
                ADD_FAILURE() << "no error for exit code " << c.exitCode;
            } catch (const ProcessError& error) {
                EXPECT_EQ(error.message(), QStringLiteral("elevated service command failed"));
                // The error names the daemon and its arguments, not the launcher that was run to
                // elevate them.
                EXPECT_EQ(error.executable(), daemon);
                EXPECT_EQ(error.arguments(), start);
            }
        }
    }
    // The runner remembers only its latest launch, which is the pkexec case at the end of the
    // table, so reordering the cases would break these two checks.
    EXPECT_EQ(runner.lastProgram, QStringLiteral("pkexec"));
    // The daemon's path becomes pkexec's first argument, followed by the daemon's own arguments.
    EXPECT_EQ(runner.lastArguments, QStringList{daemon} + start);

    // A launcher that cannot be started passes its own error on.
    runner.failToStart = true;
    try {
        elevate(powerShell, daemon, start);
        ADD_FAILURE() << "no error";
    } catch (const ProcessError& error) {
        // The message differs from the one for a bad exit code, so a launcher that never ran can
        // be told from a command that failed.
        EXPECT_EQ(error.message(), QStringLiteral("No such file or directory"));
    }
}

TEST(DaemonServiceManager, StatusExitCodes)
{
    EXPECT_EQ(DaemonServiceManager::statusFromExitCode(0), DaemonServiceStatus::running);
    EXPECT_EQ(DaemonServiceManager::statusFromExitCode(2), DaemonServiceStatus::stopped);
    EXPECT_EQ(DaemonServiceManager::statusFromExitCode(3), DaemonServiceStatus::notInstalled);
    // Codes other than 0, 2 and 3, such as 1 and -1 here, read as unknown, so a failed query is
    // not taken for a stopped or missing service.
    EXPECT_EQ(DaemonServiceManager::statusFromExitCode(1), DaemonServiceStatus::unknown);
    EXPECT_EQ(DaemonServiceManager::statusFromExitCode(-1), DaemonServiceStatus::unknown);
}

TEST(DaemonServiceManager, FindsTheExecutableBesideOrInLibAndProbesWithoutOne)
{
    QTemporaryDir host;
    // The expected paths use native separators because the manager's result is compared as plain
    // text.
    const QString beside = QDir::toNativeSeparators(host.filePath(DaemonServiceManager::executableName));
    const QString inLib = QDir::toNativeSeparators(host.filePath(QStringLiteral("lib/") + DaemonServiceManager::executableName));
    // Neither file exists yet, so the path beside the host is the fallback and does not prove that
    // an executable is there.
    EXPECT_EQ(DaemonServiceManager::daemonBinaryPathIn(host.path()), beside);

    ASSERT_TRUE(QDir(host.path()).mkpath(QStringLiteral("lib")));
    QFile file(inLib);
    // An empty file is enough to switch the result to lib, because the search goes by presence and
    // not by content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(DaemonServiceManager::daemonBinaryPathIn(host.path()), inLib);

    // Without any executable the probe reads unknown and there is no fingerprint.
    QTemporaryDir empty;
    FakeTimerService clock;
    QtProcessRunner runner(clock);
    SingboxEnvironment environment;
    environment.processRunner = &runner;
    environment.hostDir = empty.path();
    DaemonServiceManager manager(environment, QStringLiteral("127.0.0.1:10086"));
    // The runner is the real one, so a daemon that cannot be launched has to end as a status and
    // not as an exception.
    EXPECT_EQ(await(manager.probeService()), DaemonServiceStatus::unknown);
    EXPECT_FALSE(manager.bundledFingerprint().has_value());
}

TEST(ApplicationWorker, ReadyPortIsTheLastTokenAsANumber)
{
    EXPECT_EQ(ApplicationWorker::readyPort(QStringLiteral("READY 50123")), 50123);
    EXPECT_EQ(ApplicationWorker::readyPort(QStringLiteral("READY listening on 4000")), 4000);
    EXPECT_FALSE(ApplicationWorker::readyPort(QStringLiteral("READY 127.0.0.1:50123")).has_value());
    // Nothing follows the space, so there is no number to read, and the result is empty rather
    // than port 0.
    EXPECT_FALSE(ApplicationWorker::readyPort(QStringLiteral("READY ")).has_value());
    EXPECT_FALSE(ApplicationWorker::readyPort(QString()).has_value());
}

TEST(GrpcError, TextIsTheMessageOrTheStatusText)
{
    EXPECT_EQ(GrpcError(14, QStringLiteral("connection refused")).text(), QStringLiteral("connection refused"));
    // With a null message the text is built from the status instead, so code 4 still appears with
    // its name.
    EXPECT_EQ(GrpcError(4, QString()).text(), QStringLiteral("gRPC Error (code: 4, codeName: DEADLINE_EXCEEDED, message: null)"));
}

}  // namespace
}  // namespace tavix::testing
