#include "shared/async/spawn.h"

#include "shared/async/guarded_call.h"
#include "shared/errors/wait_ended.h"

#include <exception>

namespace tavix {

namespace {

QCoro::Task<> guard(QCoro::Task<> task, QString name)
{
    try {
        co_await std::move(task);
    } catch (const WaitEnded&) {
        // What it waited on has ended with its session: no failure to report.
    } catch (...) {
        logEscapedError(std::current_exception(), QStringLiteral("Unhandled failure in background work"), name);
    }
}

}  // namespace

void spawn(QCoro::Task<> task, const QString& name)
{
    // Dropping the guard's task lets the coroutine run on; QCoro frees it when it finishes.
    guard(std::move(task), name);
}

}  // namespace tavix
