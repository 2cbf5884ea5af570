#include "shared/async/spawn.h"

#include "shared/log/log.h"

#include <exception>

namespace tavix {

namespace {

QCoro::Task<> guard(QCoro::Task<> task, QString name)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("Unhandled failure in background work: %1").arg(QString::fromUtf8(error.what())), name,
               QString::fromUtf8(error.what()));
    } catch (...) {
        Log::e(QStringLiteral("Unhandled failure in background work"), name);
    }
}

}  // namespace

void spawn(QCoro::Task<> task, const QString& name)
{
    // Dropping the guard's task lets the coroutine run on; QCoro frees it when it finishes.
    guard(std::move(task), name);
}

}  // namespace tavix
