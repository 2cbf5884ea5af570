#pragma once

#include "shared/async/completion.h"
#include "shared/async/outcome.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace tavix {

// Runs async jobs one at a time in the order they were enqueued. A job's failure reaches
// only its own caller; the queue goes on with the next job.
class SerialQueue {
public:
    template <typename T>
    QCoro::Task<T> enqueue(std::function<QCoro::Task<T>()> job)
    {
        Completion<> previous = m_tail;
        Completion<> mine;
        m_tail = mine;
        auto pending = m_pending;
        ++*pending;
        co_await previous;

        Outcome<T> outcome = co_await Outcome<T>::of(std::move(job));
        --*pending;
        mine.complete();
        co_return outcome.take();
    }

    // Jobs enqueued and not yet finished.
    int pending() const { return *m_pending; }

private:
    static Completion<> settled()
    {
        Completion<> done;
        done.complete();
        return done;
    }

    Completion<> m_tail = settled();
    std::shared_ptr<int> m_pending = std::make_shared<int>(0);
};

}  // namespace tavix
