/*
 * Puts a time limit on every call to another secure store, so that a keychain that never answers
 * cannot hold up its callers. Each operation checks the silent flag, runs the inner call through
 * withTimeout and, when time runs out, sets the flag and throws. From then on new calls fail at
 * once and no longer reach the inner store.
 */
#include "data/src/repositories/source/preference/time_bound_secure_store.h"

#include "shared/async/timer_service.h"
#include "shared/async/with_timeout.h"
#include "shared/log/log.h"

namespace tavix {

namespace {

const QString logName = QStringLiteral("SecureStore");

// The abandoned call keeps the store it runs on.
QCoro::Task<std::optional<QString>> readFrom(std::shared_ptr<SecureStore> store, QString key)
{
    co_return co_await store->read(std::move(key));
}

QCoro::Task<> writeTo(std::shared_ptr<SecureStore> store, QString key, QString value)
{
    co_await store->write(std::move(key), std::move(value));
}

QCoro::Task<> removeFrom(std::shared_ptr<SecureStore> store, QString key)
{
    co_await store->remove(std::move(key));
}

}  // namespace

TimeBoundSecureStore::TimeBoundSecureStore(std::unique_ptr<SecureStore> inner, std::shared_ptr<TimerService> timers,
                                           std::chrono::milliseconds limit)
    : m_inner(std::move(inner)), m_timers(std::move(timers)), m_limit(limit)
{
}

void TimeBoundSecureStore::throwIfSilent() const
{
    if (m_silent) {
        throw SecureStoreError(QStringLiteral("Secure store: the keychain did not answer earlier in this run"));
    }
}

void TimeBoundSecureStore::ranOut()
{
    // Set before the throw, so only calls already under way still wait out the limit. This method
    // never returns normally, and read relies on that when it unpacks its result.
    m_silent = true;
    Log::e(QStringLiteral("The keychain did not answer within %1 ms; secure items are unavailable in this run")
               .arg(m_limit.count()),
           logName, std::nullopt, std::nullopt, false);
    throw SecureStoreError(QStringLiteral("Secure store: no answer within %1 ms").arg(m_limit.count()));
}

QCoro::Task<std::optional<QString>> TimeBoundSecureStore::read(QString key)
{
    throwIfSilent();
    // The outer optional is empty when time ran out, the inner one when the item does not exist. A
    // missing item is therefore a normal answer and does not mark the keychain silent.
    std::optional<std::optional<QString>> result = co_await withTimeout(*m_timers, m_limit, readFrom(m_inner, std::move(key)));
    if (!result) {
        ranOut();
    }
    co_return *result;
}

QCoro::Task<> TimeBoundSecureStore::write(QString key, QString value)
{
    throwIfSilent();
    // Running out of time does not prove that nothing was stored: the abandoned call is not undone
    // and may still finish later.
    const bool inTime = co_await withTimeout(*m_timers, m_limit, writeTo(m_inner, std::move(key), std::move(value)));
    if (!inTime) {
        ranOut();
    }
}

QCoro::Task<> TimeBoundSecureStore::remove(QString key)
{
    throwIfSilent();
    const bool inTime = co_await withTimeout(*m_timers, m_limit, removeFrom(m_inner, std::move(key)));
    if (!inTime) {
        ranOut();
    }
}

}  // namespace tavix
