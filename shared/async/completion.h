#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace tavix {

namespace detail {

template <typename T>
struct CompletionState {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    bool done = false;
    std::optional<Stored> value;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;

    void resumeAll()
    {
        auto pending = std::move(waiters);
        waiters.clear();
        for (auto handle : pending) {
            handle.resume();
        }
    }
};

}  // namespace detail

// A one-shot result on the event loop that any number of coroutines can await.
// Settling it resumes the waiters in the order they started waiting; a later settle is ignored.
// Copies share one state, so a copy can be handed to whoever produces the value.
template <typename T = void>
class Completion {
public:
    Completion() : m_state(std::make_shared<detail::CompletionState<T>>()) {}

    bool isDone() const { return m_state->done; }
    bool operator==(const Completion& other) const { return m_state == other.m_state; }

    template <typename U = T>
        requires(!std::is_void_v<U>)
    bool complete(U value)
    {
        if (m_state->done) {
            return false;
        }
        m_state->done = true;
        m_state->value.emplace(std::move(value));
        keepAliveAndResume();
        return true;
    }

    template <typename U = T>
        requires std::is_void_v<U>
    bool complete()
    {
        if (m_state->done) {
            return false;
        }
        m_state->done = true;
        m_state->value.emplace(true);
        keepAliveAndResume();
        return true;
    }

    bool fail(std::exception_ptr error)
    {
        if (m_state->done) {
            return false;
        }
        m_state->done = true;
        m_state->error = std::move(error);
        keepAliveAndResume();
        return true;
    }

    struct Awaiter {
        std::shared_ptr<detail::CompletionState<T>> state;

        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        T await_resume() const
        {
            if (state->error) {
                std::rethrow_exception(state->error);
            }
            if constexpr (!std::is_void_v<T>) {
                return *state->value;
            }
        }
    };

    Awaiter operator co_await() const { return Awaiter{m_state}; }

private:
    void keepAliveAndResume()
    {
        auto state = m_state;  // the waiters may destroy the object that owns this completion
        state->resumeAll();
    }

    std::shared_ptr<detail::CompletionState<T>> m_state;
};

}  // namespace tavix
