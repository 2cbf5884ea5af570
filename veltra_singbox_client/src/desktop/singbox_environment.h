#pragma once

#include "veltra_singbox_client/src/link/daemon_protocol.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace tavix {

class TimerService;
class ProcessRunner;
class Elevator;
class ServiceLocator;

using namespace std::chrono_literals;

// The waits of the engine client. The defaults are the product's; tests shorten some of them.
struct SingboxTimings {
    std::chrono::milliseconds daemonInfoDeadline = 3s;
    std::chrono::milliseconds stateQueryDeadline = 3s;
    std::chrono::milliseconds resubscribeDelay = 3s;
    int readinessAttempts = 20;
    std::chrono::milliseconds readinessRetryDelay = 500ms;
    std::chrono::milliseconds workerReadyLimit = 10s;
    std::chrono::milliseconds workerErrorReadLimit = 1s;
    // Bounds on runs and calls that a hung daemon or worker would otherwise never answer.
    std::chrono::milliseconds serviceStatusLimit = 10s;
    // Longer than the adapter's own 45 s wait, so that wait and its disconnect come first.
    std::chrono::milliseconds startServiceDeadline = 60s;
    std::chrono::milliseconds stopServiceDeadline = 10s;
    std::chrono::milliseconds closeConnectionsDeadline = 10s;
    std::chrono::milliseconds urlTestDeadline = 30s;
    std::chrono::milliseconds selectOutboundDeadline = 10s;
    std::chrono::milliseconds checkConfigDeadline = 30s;
};

// What the engine client runs on: timers, child processes, elevation, where the daemon
// executable lies and where the installed daemon listens.
struct SingboxEnvironment {
    TimerService* timers = nullptr;
    ProcessRunner* processRunner = nullptr;
    Elevator* elevator = nullptr;
    QString hostDir;                                      // folder of the host program
    QString daemonAddress = QStringLiteral("127.0.0.1:10086");
    SingboxTimings timings;
    DaemonProtocolSource protocol;                        // the daemon's wire protocol, asked for on first use
    std::shared_ptr<const void> owned;                    // what the pointers above point into, when it is ours

    // The process's own environment: the locator's timer service (registered there when it has
    // none yet), QProcess, the platform's elevation, the folder of the running executable and the
    // protocol's module, loaded once the daemon answers and `settle` (when given) has completed.
    static SingboxEnvironment production(ServiceLocator& locator, std::function<QCoro::Task<>()> settle = {});
};

}  // namespace tavix
