#pragma once

#include "shared/async/completion.h"
#include "shared/async/outcome.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace tavix::testing {

// A check on a task that cannot be made: no end in time, no failure to rethrow, no value.
// The test is marked failed first; the exception stops it where going on would crash or hang.
class TaskCheckFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void failTaskCheck(const std::string& message)
{
    ADD_FAILURE() << message;
    throw TaskCheckFailed(message);
}

// A task that ends with the completion: a reply the test releases when it wants.
template <typename T>
QCoro::Task<T> awaitReply(Completion<T> reply)
{
    co_return co_await reply;
}

// How long await() lets a task run: far above any real wait in the tests, far below the
// limit CTest puts on a whole binary.
inline constexpr std::chrono::milliseconds awaitLimit = std::chrono::seconds(60);

// Runs a task to completion on a nested event loop (tests only) and returns its value or
// rethrows its error. A task still running after `limit` fails the test instead of hanging it.
// Only for tasks that do not wait on a FakeTimerService (nothing would move its virtual time);
// use Started then.
template <typename T>
T await(QCoro::Task<T> task, std::chrono::milliseconds limit = awaitLimit)
{
    // Shared with the watcher: a task that ends after the limit must find it still alive.
    struct State {
        std::optional<Outcome<T>> outcome;
        QPointer<QEventLoop> loop;
    };
    auto state = std::make_shared<State>();
    auto watch = [](QCoro::Task<T> inner, std::shared_ptr<State> s) -> QCoro::Task<> {
        std::function<QCoro::Task<T>()> start = [&inner]() { return std::move(inner); };
        s->outcome.emplace(co_await Outcome<T>::of(std::move(start)));
        if (s->loop) {
            s->loop->quit();
        }
    };
    QEventLoop loop;
    state->loop = &loop;
    watch(std::move(task), state);
    if (!state->outcome) {
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!state->outcome) {
        failTaskCheck("the awaited task did not finish within " + std::to_string(limit.count()) + " ms");
    }
    return state->outcome->take();
}

// A task started now and observed from outside: the test moves virtual time, then asks.
template <typename T = void>
class Started {
public:
    explicit Started(QCoro::Task<T> task) : m_outcome(std::make_shared<std::optional<Outcome<T>>>())
    {
        observe(std::move(task), m_outcome);
    }

    bool done() const { return m_outcome->has_value(); }
    bool failed() const { return done() && (*m_outcome)->failed(); }
    std::exception_ptr error() const { return done() ? (*m_outcome)->error() : nullptr; }

    template <typename U = T>
        requires(!std::is_void_v<U>)
    const U& value() const
    {
        if (!done()) {
            failTaskCheck("the task has not finished, it has no value");
        }
        if (failed()) {
            failTaskCheck("the task failed, it has no value");
        }
        return (*m_outcome)->value();
    }

    // Rethrows the task's error, for EXPECT_THROW.
    void rethrow() const
    {
        if (failed()) {
            std::rethrow_exception(error());
        }
    }

    // The task's error, for checks that rethrow it. Without one (it succeeded or has not ended)
    // the test fails with a message and the result is a TaskCheckFailed: a rethrow never meets
    // a null pointer.
    std::exception_ptr failure() const
    {
        if (failed()) {
            return error();
        }
        const std::string message = done() ? "the task succeeded, a failure was expected" : "the task has not finished";
        ADD_FAILURE() << message;
        return std::make_exception_ptr(TaskCheckFailed(message));
    }

private:
    static QCoro::Task<> observe(QCoro::Task<T> task, std::shared_ptr<std::optional<Outcome<T>>> outcome)
    {
        std::function<QCoro::Task<T>()> start = [&task]() { return std::move(task); };
        outcome->emplace(co_await Outcome<T>::of(std::move(start)));
    }

    std::shared_ptr<std::optional<Outcome<T>>> m_outcome;
};

}  // namespace tavix::testing
