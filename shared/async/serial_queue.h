#pragma once

#include "shared/async/completion.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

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

        std::exception_ptr error;
        if constexpr (std::is_void_v<T>) {
            try {
                co_await job();
            } catch (...) {
                error = std::current_exception();
            }
            --*pending;
            mine.complete();
            if (error) {
                std::rethrow_exception(error);
            }
        } else {
            std::optional<T> value;
            try {
                value.emplace(co_await job());
            } catch (...) {
                error = std::current_exception();
            }
            --*pending;
            mine.complete();
            if (error) {
                std::rethrow_exception(error);
            }
            co_return std::move(*value);
        }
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
