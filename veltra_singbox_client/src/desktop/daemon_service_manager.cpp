/*
 * Controls the daemon's service by running the daemon executable with its "service" command:
 * directly to ask for the status, elevated to install or start it. The executable's path is looked
 * up again for each of these runs. The fingerprint describes the file on disk, so that a caller
 * can compare it with what a running daemon reports about itself.
 */
#include "veltra_singbox_client/src/desktop/daemon_service_manager.h"

#include "shared/log/log.h"
#include "veltra_singbox_client/src/process/elevator.h"
#include "veltra_singbox_client/src/process/process_runner.h"

#include <QDir>
#include <QFileInfo>

namespace tavix {

#ifdef Q_OS_WIN
const QString DaemonServiceManager::executableName = QStringLiteral("veltra-singbox-daemon.exe");
#else
const QString DaemonServiceManager::executableName = QStringLiteral("veltra-singbox-daemon");
#endif

DaemonServiceManager::DaemonServiceManager(const SingboxEnvironment& environment, QString listenAddress)
    : m_environment(environment), m_listenAddress(std::move(listenAddress))
{
}

QString DaemonServiceManager::daemonBinaryPathIn(const QString& hostDir)
{
    // With a host folder of /opt/app, this tries /opt/app/veltra-singbox-daemon and then
    // /opt/app/lib/veltra-singbox-daemon.
    const QStringList candidates = {
        QDir::toNativeSeparators(hostDir + u'/' + executableName),
        QDir::toNativeSeparators(hostDir + QStringLiteral("/lib/") + executableName),
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    // The result is therefore not proof that the file exists; bundledFingerprint tests that again.
    return candidates.first();
}

QString DaemonServiceManager::daemonBinaryPath() const
{
    return daemonBinaryPathIn(m_environment.hostDir);
}

DaemonServiceStatus DaemonServiceManager::statusFromExitCode(int exitCode)
{
    // Exit code 1 and other unlisted codes become unknown, which
    // SingboxDesktop::requestVPNPermission answers with an install, as it does for notInstalled.
    switch (exitCode) {
    case 0:
        return DaemonServiceStatus::running;
    case 2:
        return DaemonServiceStatus::stopped;
    case 3:
        return DaemonServiceStatus::notInstalled;
    default:
        return DaemonServiceStatus::unknown;
    }
}

QCoro::Task<DaemonServiceStatus> DaemonServiceManager::probeService()
{
    const QStringList arguments = QStringList() << QStringLiteral("service") << QStringLiteral("status");
    try {
        const ProcessResult result = co_await m_environment.processRunner->run(daemonBinaryPath(), arguments, m_environment.timings.serviceStatusLimit);
        // The crash is tested first because a crashed process has no meaningful exit code; a 0
        // there would read as running.
        co_return result.crashed ? DaemonServiceStatus::unknown : statusFromExitCode(result.exitCode);
    } catch (const std::exception& error) {
        Log::d(QStringLiteral("Daemon service probe failed: %1").arg(QString::fromUtf8(error.what())),
               QStringLiteral("DaemonServiceManager"));
        // An exception from the run becomes a status too, so the caller can still go on to a
        // repair.
        co_return DaemonServiceStatus::unknown;
    }
}

QStringList DaemonServiceManager::_serviceArguments(const QString& command) const
{
    QStringList arguments = {QStringLiteral("service"), command};
    // Only install carries the address: "service install --listen <address>", but plain "service
    // start".
    if (command == QLatin1String("install")) {
        arguments << QStringLiteral("--listen") << m_listenAddress;
    }
    return arguments;
}

QCoro::Task<bool> DaemonServiceManager::_runElevated(QStringList arguments)
{
    co_return co_await m_environment.elevator->runElevated(daemonBinaryPath(), arguments);
}

QCoro::Task<bool> DaemonServiceManager::repairInstall()
{
    // Also used on a service that is already running, when its daemon is outdated or does not
    // answer.
    co_return co_await _runElevated(_serviceArguments(QStringLiteral("install")));
}

QCoro::Task<bool> DaemonServiceManager::repairStart()
{
    co_return co_await _runElevated(_serviceArguments(QStringLiteral("start")));
}

std::optional<DaemonFingerprint> DaemonServiceManager::bundledFingerprint() const
{
    const QFileInfo info(daemonBinaryPath());
    if (!info.isFile()) {
        return std::nullopt;
    }
    const QDateTime modified = info.lastModified();
    if (!modified.isValid()) {
        return std::nullopt;
    }
    // Cut to whole seconds because the value is compared for equality with the daemon's own:
    // 1700000000999 ms becomes 1700000000.
    return DaemonFingerprint{info.size(), modified.toMSecsSinceEpoch() / 1000};
}

}  // namespace tavix
