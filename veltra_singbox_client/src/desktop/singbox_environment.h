#pragma once

#include <QString>

#include <chrono>

namespace tavix {

class TimerService;
class ProcessRunner;
class Elevator;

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
    // Bounds on calls that a hung daemon or worker would otherwise never answer.
    std::chrono::milliseconds stopServiceDeadline = 10s;
    std::chrono::milliseconds closeConnectionsDeadline = 10s;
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

    // The process's own environment: the timer service the composition root registered,
    // QProcess, the platform's elevation and the folder of the running executable.
    static SingboxEnvironment production();
};

}  // namespace tavix
