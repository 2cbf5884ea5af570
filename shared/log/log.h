#pragma once

#include "shared/log/log_entry.h"
#include "shared/log/stack_trace.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavix {

class Clock;

// The process-wide logger. Safe to call from any thread.
// While `enabled` is on, calls print "[name] message" and land in LogBuffer; errors are
// reported to the installed hook whatever the switch says (queued, newest 200, until a hook exists).
class Log {
public:
    using ErrorHook = std::function<void(const QString& error, const std::optional<StackTrace>& stack,
                                         const std::optional<QString>& reason, bool fatal)>;

    static constexpr int maxPendingErrors = 200;

    static void d(const QString& message, const std::optional<QString>& name = std::nullopt);
    static void i(const QString& message, const QString& name);
    static void w(const QString& message);  // always named "Connectivity"
    static void e(const QString& message, const QString& name, const std::optional<QString>& errorObject = std::nullopt,
                  const std::optional<StackTrace>& stackTrace = std::nullopt, bool reportToErrorTracker = true);

    // Installs the reporter hook and hands it the queued errors, oldest first.
    static void onError(ErrorHook hook);

    static bool enabled();
    static void setEnabled(bool enabled);

    // The clock that stamps entries: the process clock, handed over by the composition root
    // (the system's time until then; nullptr goes back to it).
    static void setClock(std::shared_ptr<const Clock> clock);

    // Errors waiting for the hook (for diagnostics and tests).
    static int pendingErrorCount();

    // Back to the start state: switch on, no hook, empty queue. For tests.
    static void resetForTesting();

private:
    static void write(LogLevel level, const QString& message, const std::optional<QString>& name,
                      const std::optional<QString>& errorObject, const std::optional<StackTrace>& stackTrace);
};

}  // namespace tavix
