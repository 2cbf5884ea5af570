/*
 * Runs a callback inside a catch-all and turns whatever escapes into an error-level log entry; the
 * logging half also serves callers that caught the exception themselves, such as spawned
 * background work.
 */
#include "shared/async/guarded_call.h"

#include "shared/errors/describe_error.h"
#include "shared/log/log.h"

namespace tavix {

void callGuarded(const std::function<void()>& callback, const QString& name)
{
    try {
        callback();
    } catch (...) {
        logEscapedError(std::current_exception(), QStringLiteral("Unhandled failure in an event callback"), name);
    }
}

void logEscapedError(std::exception_ptr error, const QString& what, const QString& name)
{
    const QString description = describeError(error);
    Log::e(what + QStringLiteral(": ") + description, name, description);
}

}  // namespace tavix
