#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>

namespace tavix {

class StartupSteps;

// The start-up sequence: each awaited step ends before the next begins; a failure ends it.
class AppInitializer {
public:
    explicit AppInitializer(StartupSteps& steps) : m_steps(steps) {}

    QCoro::Task<> init(QDateTime launchTime);

private:
    StartupSteps& m_steps;
};

}  // namespace tavix
