#pragma once

#include "shared/async/completion.h"
#include "shared/async/outcome.h"
#include "shared/errors/wait_ended.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace tavix {

// Runs async jobs one at a time in the order they were enqueued. A job's failure reaches
// only its own caller; the queue goes on with the next job. Jobs not yet started when the
// queue goes never start (their callers get WaitEnded): they belong to its owner, who is gone.
class SerialQueue {
public:
    SerialQueue() = default;
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;
    ~SerialQueue() { m_state->ended = true; }

    template <typename T>
    QCoro::Task<T> enqueue(std::function<QCoro::Task<T>()> job)
    {
        Completion<> previous = m_tail;
        Completion<> mine;
        m_tail = mine;
        const std::shared_ptr<State> state = m_state;
        ++state->pending;
        co_await previous;

        if (state->ended) {
            --state->pending;
            mine.complete();
            throw WaitEnded();
        }
        Outcome<T> outcome = co_await Outcome<T>::of(std::move(job));
        --state->pending;
        mine.complete();
        co_return outcome.take();
    }

    // Jobs enqueued and not yet finished.
    int pending() const { return m_state->pending; }

private:
    static Completion<> settled()
    {
        Completion<> done;
        done.complete();
        return done;
    }

    // Shared with the jobs waiting their turn, which may outlive the queue.
    struct State {
        int pending = 0;
        bool ended = false;
    };

    Completion<> m_tail = settled();
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace tavix
