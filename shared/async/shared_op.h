#pragma once

#include "shared/async/completion.h"
#include "shared/async/outcome.h"
#include "shared/async/spawn.h"
#include "shared/async/timer_service.h"
#include "shared/async/with_timeout.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavix {

// Start-or-join: the first caller starts the operation, callers that come while it runs share
// its value or its error. With Keep::untilDone the next call after completion starts a new run;
// with Keep::firstRun the first run's outcome is kept and handed to every later caller.
template <typename T = void>
class SharedOp {
public:
    enum class Keep { untilDone, firstRun };
    using Factory = std::function<QCoro::Task<T>()>;

    explicit SharedOp(Keep keep = Keep::untilDone) : m_keep(keep), m_link(std::make_shared<SharedOp*>(this)) {}
    ~SharedOp() { *m_link = nullptr; }
    SharedOp(const SharedOp&) = delete;
    SharedOp& operator=(const SharedOp&) = delete;

    bool isRunning() const { return m_current.has_value() && !m_current->isDone(); }
    bool hasStarted() const { return m_current.has_value(); }

    // Forgets the running (or kept) run: the next call starts a new one. Callers already
    // waiting still receive the old run's outcome.
    void reset() { m_current.reset(); }

    QCoro::Task<T> run(Factory factory)
    {
        // Held before starting: a run that finishes without suspending has already been forgotten.
        Completion<T> completion;
        if (m_current) {
            completion = *m_current;
        } else {
            m_current = completion;
            start(std::move(factory), completion, m_link, m_keep);
        }
        co_return co_await completion;
    }

    // Joins the running operation (or starts it) but waits at most the time-out; the operation
    // itself goes on. Empty (false for a void operation) on time-out.
    auto runWithTimeout(Factory factory, TimerService& timers, std::chrono::milliseconds timeout)
    {
        return withTimeout(timers, timeout, run(std::move(factory)));
    }

private:
    static QCoro::Task<> start(Factory factory, Completion<T> completion, std::shared_ptr<SharedOp*> link, Keep keep)
    {
        Outcome<T> outcome = co_await Outcome<T>::of(std::move(factory));
        forget(link, completion, keep);
        outcome.settle(completion);
    }

    // Called before the waiters resume, so a waiter that calls run() again starts a new run.
    static void forget(const std::shared_ptr<SharedOp*>& link, const Completion<T>& completion, Keep keep)
    {
        SharedOp* owner = *link;
        if (keep == Keep::untilDone && owner != nullptr && owner->m_current && *owner->m_current == completion) {
            owner->m_current.reset();
        }
    }

    Keep m_keep;
    std::optional<Completion<T>> m_current;
    std::shared_ptr<SharedOp*> m_link;
};

}  // namespace tavix
