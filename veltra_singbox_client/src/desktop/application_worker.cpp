/*
 * Checks a configuration by starting the daemon executable as a worker, reading the port it
 * reports and sending the document there through the daemon protocol. The ready line, the error
 * output and the call each have their own time limit. A failure in any of these steps is stored,
 * the worker is killed, and only then is the failure thrown on.
 */
#include "veltra_singbox_client/src/desktop/application_worker.h"

#include "shared/async/with_timeout.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"
#include "veltra_singbox_client/src/link/daemon_protocol.h"
#include "veltra_singbox_client/src/process/process_runner.h"

namespace tavix {

namespace {

const QString readyPrefix = QStringLiteral("READY ");
constexpr int deadlineExceeded = 4;  // the gRPC status of a call whose deadline passed

// The first line that starts with "READY ", or an empty line when the output ends first.
QCoro::Task<QString> readReadyLine(RunningProcess& process)
{
    // Other output before the ready line is skipped. The loop has no limit of its own, so the
    // caller wraps it in one.
    while (true) {
        const std::optional<QString> line = co_await process.readLine();
        if (!line) {
            co_return QString();
        }
        if (line->startsWith(readyPrefix)) {
            co_return *line;
        }
    }
}

}  // namespace

ApplicationWorker::ApplicationWorker(const SingboxEnvironment& environment, DaemonProtocol& protocol, QString daemonPath)
    : m_environment(environment), m_protocol(&protocol), m_daemonPath(std::move(daemonPath))
{
}

std::optional<int> ApplicationWorker::readyPort(const QString& line)
{
    const QStringList tokens = line.split(u' ', Qt::SkipEmptyParts);
    // "READY 50123" gives 50123. An empty line, which stands for output that ended early, has no
    // tokens and gives no port; "READY " alone fails in the number conversion.
    if (tokens.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const int port = tokens.last().toInt(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return port;
}

QCoro::Task<> ApplicationWorker::checkConfig(QString content)
{
    // Port 0 lets the system pick a free port, so the worker cannot collide with one in use; the
    // real number is known only from its ready line.
    const QStringList arguments = QStringList() << QStringLiteral("worker") << QStringLiteral("--listen")
                                                << QStringLiteral("127.0.0.1:0");
    // A start failure passes on as it is; from here on the worker is killed whatever happens.
    std::unique_ptr<RunningProcess> worker = co_await m_environment.processRunner->start(m_daemonPath, arguments);
    // Stored instead of thrown from the handlers, so that the single kill below serves success and
    // failure alike.
    std::exception_ptr failure;
    try {
        auto ready = withTimeout(*m_environment.timers, m_environment.timings.workerReadyLimit, readReadyLine(*worker));
        const std::optional<QString> line = co_await std::move(ready);
        // No value means the time limit passed; an empty string means the output ended, and is
        // dealt with as a missing port.
        if (!line) {
            throw VpnTimeoutError(QStringLiteral("worker did not report a ready port within %1 ms")
                                   .arg(m_environment.timings.workerReadyLimit.count()));
        }
        const std::optional<int> port = readyPort(*line);
        if (!port) {
            // This read is limited as well, because a worker that is still running may keep its
            // error output open. If the limit passes, the message just goes without the detail.
            auto errorRead = withTimeout(*m_environment.timers, m_environment.timings.workerErrorReadLimit,
                                         worker->readAllStandardError());
            const std::optional<QByteArray> errorOutput = co_await std::move(errorRead);
            const QString errorText = errorOutput ? QString::fromUtf8(*errorOutput).trimmed() : QString();
            QString message = QStringLiteral("worker did not report a ready port");
            if (!errorText.isEmpty()) {
                message += QStringLiteral(": ") + errorText;
            }
            throw StateError(message);
        }
        auto call = m_protocol->checkConfig(QStringLiteral("127.0.0.1:%1").arg(*port), std::move(content), *m_environment.timers,
                                            m_environment.timings.checkConfigDeadline);
        co_await std::move(call);
    } catch (const GrpcError& error) {
        // A worker that takes the call and never answers is bounded; that is a time-out, not a rejection.
        failure = error.statusCode() == deadlineExceeded
            ? std::make_exception_ptr(VpnTimeoutError(QStringLiteral("worker did not answer the configuration check")))
            : std::current_exception();
    } catch (...) {
        // Takes the time-out and missing-port errors thrown above, which reach the caller
        // unchanged.
        failure = std::current_exception();
    }
    worker->kill();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace tavix
