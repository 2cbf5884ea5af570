/*
 * Builds the environment the desktop client runs on in production. The timers, process runner and
 * elevator live together in one shared holder, and the environment carries raw pointers into it
 * plus a share of its ownership.
 */
#include "veltra_singbox_client/src/desktop/singbox_environment.h"

#include "shared/async/timer_service.h"
#include "shared/config/service_locator.h"
#include "veltra_singbox_client/src/link/daemon_protocol_loader.h"
#include "veltra_singbox_client/src/process/elevator.h"
#include "veltra_singbox_client/src/process/process_runner.h"

#include <QCoreApplication>

namespace tavix {

namespace {

struct ProductionParts {
    explicit ProductionParts(std::shared_ptr<TimerService> clock)
        : timers(std::move(clock)), runner(*timers), elevator(createPlatformElevator(runner))
    {
    }
    // Declaration order matters: the runner is built from the timers and the elevator from the
    // runner, and destruction runs in reverse.
    std::shared_ptr<TimerService> timers;
    QtProcessRunner runner;
    std::unique_ptr<Elevator> elevator;
};

}  // namespace

SingboxEnvironment SingboxEnvironment::production(ServiceLocator& locator, std::function<QCoro::Task<>()> settle)
{
    if (!locator.isRegistered<TimerService>()) {
        locator.registerSingleton<TimerService>(std::make_shared<QtTimerService>());
    }
    auto parts = std::make_shared<ProductionParts>(locator.get<TimerService>());
    SingboxEnvironment environment;
    environment.timers = parts->timers.get();
    environment.processRunner = &parts->runner;
    environment.elevator = parts->elevator.get();
    environment.hostDir = QCoreApplication::applicationDirPath();
    environment.protocol = DaemonProtocolLoader::source(std::move(settle));
    // Moved in last, since the lines above still read through `parts`; copies of the environment
    // share this holder.
    environment.owned = std::move(parts);
    return environment;
}

}  // namespace tavix
