#pragma once

#include "veltra_singbox_client/src/link/daemon_link.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace tavix {

class TimerService;

// The daemon's wire protocol: opens links and makes the configuration-check call of a worker.
// The program loads it on first use, so nothing of it weighs on the start.
class DaemonProtocol {
public:
    // Where a failure escaping a handler on the event loop is reported (message, error text).
    using FailureReport = std::function<void(const QString&, const QString&)>;

    virtual ~DaemonProtocol() = default;

    // A link over a new channel; its deadlines run on `timers`, its results reach the caller's loop.
    virtual std::unique_ptr<DaemonLink> connect(const QString& address, TimerService& timers) = 0;
    // One configuration check by the worker listening at `address`; fails with a GrpcError.
    virtual QCoro::Task<> checkConfig(QString address, QString content, TimerService& timers,
                                      std::chrono::milliseconds deadline) = 0;
    virtual void setFailureReport(FailureReport report) = 0;
};

// How the engine client comes by the protocol: at once where it is linked in, or by loading it.
using DaemonProtocolSource = std::function<QCoro::Task<DaemonProtocol*>()>;

}  // namespace tavix
