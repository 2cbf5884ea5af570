#pragma once

#include "shared/log/stack_trace.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace veltra {
class Engine;
}

namespace tavix {

// Starts the application inside the running engine: the process's clock, timers and
// connectivity, the crash reporter and the logger's hook, then _runMyApp.
QCoro::Task<> bootstrap();

// Takes the launch time, runs the start-up and shows the root view, or the start-up failure page
// when the start-up failed.
QCoro::Task<> _runMyApp();

// What the process has before the first start-up step: QtTimerService as the TimerService and
// Clock (the logger stamps on it) and the connectivity over the engine's "connectivity" channel.
// What the locator holds is released when the engine ends, while Qt and gRPC are still there.
void registerProcessServices(veltra::Engine& engine);

// Runs the module's entry. The engine calls it from its event loop, where a throw would end the
// program: a failure is logged instead and the loop goes on.
void runEntry(const std::function<void()>& entry);

class CrashReporter;

// The logger's error hook: hands the error to the reporter on a later turn of the main loop and
// returns at once, so a logger on any thread never waits on the network.
void _reportLogError(std::shared_ptr<CrashReporter> reporter, const QString& error,
                     const std::optional<StackTrace>& stack, const std::optional<QString>& reason, bool fatal);

// The crash reporter of this build: a Sentry client when the build's DSN is usable, else none.
std::shared_ptr<CrashReporter> makeCrashReporter();

} // namespace tavix
