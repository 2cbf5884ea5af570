/*
 * Runs a command with administrator rights and reduces its exit to three outcomes: true for code
 * 0, false for a declined prompt, and a ProcessError for the rest, crashes included. On Windows a
 * PowerShell script's exit code carries the answer; elsewhere the command runs directly or through
 * pkexec. Errors from the runner itself, such as its timeout, pass through unchanged.
 */
#include "veltra_singbox_client/src/process/elevator.h"

#include "veltra_singbox_client/src/errors/vpn_error.h"
#include "veltra_singbox_client/src/process/elevation_script.h"

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace tavix {

namespace {

const QString failedMessage = QStringLiteral("elevated service command failed");
constexpr int pkexecDismissedExitCode = 126;

}  // namespace

QCoro::Task<bool> PowerShellElevator::runElevated(const QString& program, const QStringList& arguments)
{
    const QString script = elevation::elevationScript(program, arguments);
    const QString powerShell = QStringLiteral("powershell.exe");
    const ProcessResult result = co_await m_runner->run(powerShell, elevation::powerShellArguments(script), m_limit);
    if (!result.crashed && result.exitCode == 0) {
        co_return true;
    }
    if (!result.crashed && result.exitCode == elevation::declinedExitCode) {
        co_return false;
    }
    // The error names the requested program and its arguments, not powershell.exe and the script.
    throw ProcessError(program, arguments, failedMessage);
}

PosixElevator::PosixElevator(ProcessRunner& runner, bool useLauncher, std::chrono::milliseconds limit)
    : m_runner(&runner), m_useLauncher(useLauncher), m_limit(limit)
{
}

bool PosixElevator::needsLauncher()
{
#ifdef Q_OS_WIN
    return false;
#else
    // The effective user id decides, so a process running set-user-id root needs no launcher.
    return geteuid() != 0;
#endif
}

QCoro::Task<bool> PosixElevator::runElevated(const QString& program, const QStringList& arguments)
{
    ProcessResult result;
    if (m_useLauncher) {
        const QString launcher = QStringLiteral("pkexec");
        result = co_await m_runner->run(launcher, QStringList(program) + arguments, m_limit);
        // Only a run through pkexec reads this code as a refusal; from a direct run it is the
        // command's own failure and ends in the throw below.
        if (!result.crashed && result.exitCode == pkexecDismissedExitCode) {
            co_return false;
        }
    } else {
        result = co_await m_runner->run(program, arguments, m_limit);
    }
    if (!result.crashed && result.exitCode == 0) {
        co_return true;
    }
    throw ProcessError(program, arguments, failedMessage);
}

std::unique_ptr<Elevator> createPlatformElevator(ProcessRunner& runner)
{
#ifdef Q_OS_WIN
    return std::make_unique<PowerShellElevator>(runner);
#else
    return std::make_unique<PosixElevator>(runner, PosixElevator::needsLauncher());
#endif
}

}  // namespace tavix
