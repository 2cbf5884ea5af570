/*
 * Copies the daemon into a temporary host folder, picks a port and installs it as a service
 * through its own command line; destruction uninstalls it only if the install returned 0.
 */
#include "bench/support/idle_standin_daemon.h"

#include "veltra_singbox_client/src/desktop/daemon_service_manager.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>

namespace tavix::bench {

IdleStandinDaemon::IdleStandinDaemon(const QString& standinPath)
    : m_path(m_host.filePath(DaemonServiceManager::executableName))
{
    // Child processes inherit these variables, so they must be set before the install command
    // runs.
    qputenv("VELTRA_DAEMON_RUNTIME_DIR", m_runtime.path().toUtf8());
    qputenv("VELTRA_DAEMON_OWNER_PID", QByteArray::number(QCoreApplication::applicationPid()));
    QFile::copy(standinPath, m_path);
    QTcpServer probe;
    // Port 0 lets the system choose a free port; the probe closes so the daemon can bind it.
    probe.listen(QHostAddress::LocalHost, 0);
    m_address = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    QFile control(m_runtime.filePath(QStringLiteral("control.json")));
    if (control.open(QIODevice::WriteOnly)) {
        control.write(R"({"startDelayMs":0,"stopDelayMs":0})");
        control.close();
    }
    m_installed = QProcess::execute(m_path, {QStringLiteral("service"), QStringLiteral("install"), QStringLiteral("--listen"),
                                             m_address}) == 0;
}

IdleStandinDaemon::~IdleStandinDaemon()
{
    if (m_installed) {
        QProcess::execute(m_path, {QStringLiteral("service"), QStringLiteral("uninstall")});
    }
}

}  // namespace tavix::bench
