#pragma once

#include "veltra_singbox_client/src/desktop/singbox_environment.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tavix {

class DaemonProtocol;

// Validates configuration documents in short-lived worker processes of the daemon executable.
class ApplicationWorker {
public:
    ApplicationWorker(const SingboxEnvironment& environment, DaemonProtocol& protocol, QString daemonPath);

    const QString& daemonPath() const { return m_daemonPath; }

    // One check in a fresh worker, which is killed afterwards in every case. Fails with the
    // worker's or the call's error (a GrpcError when the worker rejected the document).
    QCoro::Task<> checkConfig(QString content);

    // The port of a "READY <port>" line: its last blank-separated token as a decimal number.
    static std::optional<int> readyPort(const QString& line);

private:
    SingboxEnvironment m_environment;
    DaemonProtocol* m_protocol;
    QString m_daemonPath;
};

}  // namespace tavix
