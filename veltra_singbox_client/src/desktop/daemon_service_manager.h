#pragma once

#include "veltra_singbox_client/src/desktop/singbox_environment.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

enum class DaemonServiceStatus { running, stopped, notInstalled, unknown };

struct DaemonFingerprint {
    qint64 size = 0;
    qint64 modTimeUnix = 0;  // whole seconds
    bool operator==(const DaemonFingerprint&) const = default;
};

// Finds the daemon executable and installs, starts and probes its service.
class DaemonServiceManager {
public:
    static const QString executableName;

    DaemonServiceManager(const SingboxEnvironment& environment, QString listenAddress);

    const QString& listenAddress() const { return m_listenAddress; }

    // Beside the host program, else in its "lib" folder; the first when neither exists.
    QString daemonBinaryPath() const;

    QCoro::Task<DaemonServiceStatus> probeService();
    QCoro::Task<bool> repairInstall();
    QCoro::Task<bool> repairStart();
    std::optional<DaemonFingerprint> bundledFingerprint() const;

    static DaemonServiceStatus statusFromExitCode(int exitCode);
    static QString daemonBinaryPathIn(const QString& hostDir);

private:
    QCoro::Task<bool> _runElevated(QStringList arguments);
    QStringList _serviceArguments(const QString& command) const;

    SingboxEnvironment m_environment;
    QString m_listenAddress;
};

}  // namespace tavix
