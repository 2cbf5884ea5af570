#pragma once

#include "shared/log/stack_trace.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavix {

// Starts the application inside the engine: the module's entry calls it once.
void bootstrap();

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
