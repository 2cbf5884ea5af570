#pragma once

#include "shared/async/pending_waits.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

namespace tavix {

class StartupSteps;

// The start-up sequence: each awaited step ends before the next begins; a failure ends it.
class AppInitializer {
public:
    explicit AppInitializer(StartupSteps& steps) : m_steps(steps) {}
    // Ends the start-up (see end()): the steps may go right after.
    ~AppInitializer();
    AppInitializer(const AppInitializer&) = delete;
    AppInitializer& operator=(const AppInitializer&) = delete;

    // True once every step ran; false when end() came first. A failed awaited step ends it
    // with that step's error.
    QCoro::Task<bool> init(QDateTime launchTime);

    // The program ends while the start-up may still wait on a step: its waits end now, and it
    // neither starts another step nor touches the steps again. The step it waited on runs to
    // its own end, owned by what it waits for.
    void end();

private:
    // Awaits the step, unless end() comes first (false then).
    QCoro::Task<bool> awaitStep(QCoro::Task<> step);
    QCoro::Task<> loadConfigThenLog(QDateTime launchTime);

    StartupSteps& m_steps;
    PendingWaits m_waits;  // the step awaited now, ended by end()
};

}  // namespace tavix
