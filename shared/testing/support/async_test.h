#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace tavix::testing {

// Runs a task to completion on a nested event loop (tests only) and returns its value or
// rethrows its error (QCoro's waitFor alone never returns when the task throws). Only for tasks
// that do not wait on a FakeTimerService (nothing would move its virtual time); use Started then.
template <typename T>
T await(QCoro::Task<T> task)
{
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    auto guarded = [](QCoro::Task<T> inner, std::exception_ptr& failed, auto& out) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                out.emplace(true);
            } else {
                auto result = co_await std::move(inner);
                out.emplace(std::move(result));
            }
        } catch (...) {
            failed = std::current_exception();
        }
    };
    QCoro::waitFor(guarded(std::move(task), error, value));
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*value);
    }
}

// A task started now and observed from outside: the test moves virtual time, then asks.
template <typename T = void>
class Started {
public:
    explicit Started(QCoro::Task<T> task) : m_state(std::make_shared<State>())
    {
        observe(std::move(task), m_state);
    }

    bool done() const { return m_state->done; }
    bool failed() const { return m_state->error != nullptr; }
    std::exception_ptr error() const { return m_state->error; }

    template <typename U = T>
        requires(!std::is_void_v<U>)
    const U& value() const
    {
        return *m_state->value;
    }

    // Rethrows the task's error, for EXPECT_THROW.
    void rethrow() const
    {
        if (m_state->error) {
            std::rethrow_exception(m_state->error);
        }
    }

private:
    struct State {
        bool done = false;
        std::exception_ptr error;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    };

    static QCoro::Task<> observe(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                state->value.emplace(true);
            } else {
                state->value.emplace(co_await std::move(task));
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
    }

    std::shared_ptr<State> m_state;
};

}  // namespace tavix::testing
