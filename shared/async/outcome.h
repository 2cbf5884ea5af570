#pragma once

#include "shared/async/completion.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace tavix {

// The value of a task without one.
struct Unit {
    bool operator==(const Unit&) const = default;
};

// A finished task's value or error, so that void and value tasks share one code path where
// something must happen between the end of a task and its result reaching the caller
// (releasing a queue, settling the waiters of a shared run).
template <typename T>
class Outcome {
public:
    using Value = std::conditional_t<std::is_void_v<T>, Unit, T>;

    // Starts the task and waits for its end. Never throws: a start that throws before the
    // task exists is a failure like any other.
    static QCoro::Task<Outcome> of(std::function<QCoro::Task<T>()> start)
    {
        Outcome outcome;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await start();
                outcome.m_value.emplace();
            } else {
                outcome.m_value.emplace(co_await start());
            }
        } catch (...) {
            outcome.m_error = std::current_exception();
        }
        co_return outcome;
    }

    bool failed() const { return m_error != nullptr; }
    std::exception_ptr error() const { return m_error; }
    const Value& value() const { return *m_value; }

    // The value (nothing for a void task), or the error rethrown.
    T take()
    {
        if (m_error) {
            std::rethrow_exception(m_error);
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(*m_value);
        }
    }

    // Hands the value or the error to whoever waits on the completion.
    void settle(Completion<T>& completion)
    {
        if (m_error) {
            completion.fail(m_error);
        } else if constexpr (std::is_void_v<T>) {
            completion.complete();
        } else {
            completion.complete(std::move(*m_value));
        }
    }

private:
    std::optional<Value> m_value;
    std::exception_ptr m_error;
};

}  // namespace tavix
