#pragma once

#include "domain/src/repositories/request_map.h"
#include "shared/async/clock.h"
#include "shared/async/completion.h"
#include "shared/errors/either.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <any>
#include <exception>
#include <functional>
#include <map>

namespace tavix {

// Gives each payment operation an idempotency key that stays the same across retries of the same
// request until one succeeds, and lets identical calls that overlap share one request. Memory only.
class PaymentAttempts {
public:
    struct Attempt {
        QString idempotencyKey;
        QDateTime created;  // UTC
        quint64 serial = 0;  // tells a replaced entry from the one a call created
    };

    template <typename T>
    using Request = std::function<QCoro::Task<Either<T>>(QString idempotencyKey)>;

    // Keys older than this, or created after now (the clock was set back), are dropped.
    static constexpr qint64 keyLifetimeMs = 24LL * 60 * 60 * 1000;

    explicit PaymentAttempts(const Clock& clock, std::function<QString()> newKey = newUuidKey);

    // The compact JSON text of [account id, operation, body]; a body's keys are sorted, so equal
    // bodies give equal texts.
    static QString attemptKey(qint64 accountId, const QString& operation, const BodyMap& body);
    // A random UUID of version 4 without braces.
    static QString newUuidKey();

    const std::map<QString, Attempt>& attemptKeys() const { return m_attemptKeys; }
    bool isInFlight(const QString& key) const { return m_inFlight.contains(key); }

    template <typename T>
    QCoro::Task<Either<T>> execute(qint64 accountId, QString operation, BodyMap body, Request<T> request)
    {
        const QDateTime now = m_clock.now().toUTC();
        purge(now);
        const QString key = attemptKey(accountId, operation, body);
        if (const auto running = m_inFlight.find(key); running != m_inFlight.end()) {
            const Completion<Either<T>> joined = std::any_cast<Completion<Either<T>>>(running->second);
            Either<T> shared = co_await joined;
            co_return shared;
        }
        auto entry = m_attemptKeys.find(key);
        if (entry == m_attemptKeys.end()) {
            entry = m_attemptKeys.emplace(key, Attempt{m_newKey(), now, ++m_serial}).first;
        }
        const Attempt attempt = entry->second;
        Completion<Either<T>> running;
        m_inFlight[key] = running;
        std::exception_ptr error;
        Either<T> result = failure(RemoteException());
        try {
            result = co_await request(attempt.idempotencyKey);
        } catch (...) {
            error = std::current_exception();
        }
        const auto isRunning = [&running](const std::any& held) {
            return std::any_cast<Completion<Either<T>>>(held) == running;
        };
        if (error) {
            forgetRunning(key, isRunning);
            running.fail(error);
            std::rethrow_exception(error);
        }
        if (result.has_value()) {
            const auto current = m_attemptKeys.find(key);
            if (current != m_attemptKeys.end() && current->second.serial == attempt.serial) {
                m_attemptKeys.erase(current);
            }
        }
        forgetRunning(key, isRunning);
        running.complete(result);
        co_return result;
    }

private:
    void purge(const QDateTime& now);
    void forgetRunning(const QString& key, const std::function<bool(const std::any&)>& isSame);

    const Clock& m_clock;
    std::function<QString()> m_newKey;
    std::map<QString, Attempt> m_attemptKeys;
    std::map<QString, std::any> m_inFlight;  // Completion<Either<T>> of the operation's type
    quint64 m_serial = 0;
};

}  // namespace tavix
