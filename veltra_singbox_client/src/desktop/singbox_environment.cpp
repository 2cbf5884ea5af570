#include "veltra_singbox_client/src/desktop/singbox_environment.h"

#include "shared/async/timer_service.h"
#include "shared/config/service_locator.h"
#include "veltra_singbox_client/src/process/elevator.h"
#include "veltra_singbox_client/src/process/process_runner.h"

#include <QCoreApplication>

namespace tavix {

SingboxEnvironment SingboxEnvironment::production()
{
    static QtProcessRunner runner;
    static const std::unique_ptr<Elevator> elevator = createPlatformElevator(runner);
    SingboxEnvironment environment;
    environment.timers = serviceLocator().get<TimerService>().get();  // registered by the composition root
    environment.processRunner = &runner;
    environment.elevator = elevator.get();
    environment.hostDir = QCoreApplication::applicationDirPath();
    return environment;
}

}  // namespace tavix
