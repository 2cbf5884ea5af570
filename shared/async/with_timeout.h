#pragma once

#include "shared/async/completion.h"
#include "shared/async/timer_service.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <type_traits>

namespace tavix {

namespace detail {

template <typename T>
QCoro::Task<> forwardInto(QCoro::Task<T> task, Completion<std::optional<T>> completion)
{
    try {
        completion.complete(std::optional<T>(co_await std::move(task)));
    } catch (...) {
        completion.fail(std::current_exception());
    }
}

inline QCoro::Task<> forwardVoidInto(QCoro::Task<> task, Completion<bool> completion)
{
    try {
        co_await std::move(task);
        completion.complete(true);
    } catch (...) {
        completion.fail(std::current_exception());
    }
}

}  // namespace detail

// Waits for the task at most `timeout`. On time-out the result is empty and the task is
// abandoned, not cancelled: it runs on and its outcome is dropped. An error of the task
// that comes first is rethrown; WaitEnded when the timers end first.
template <typename T>
    requires(!std::is_void_v<T>)
QCoro::Task<std::optional<T>> withTimeout(TimerService& timers, std::chrono::milliseconds timeout, QCoro::Task<T> task)
{
    Completion<std::optional<T>> first;
    TimerHandle timer = timers.singleShot(timeout, [first]() mutable { first.complete(std::nullopt); });
    const PendingWaits::Hold hold = timers.endsWithService(first);
    detail::forwardInto(std::move(task), first);
    co_return co_await first;
}

// The void form answers true when the task finished in time and false on time-out.
inline QCoro::Task<bool> withTimeout(TimerService& timers, std::chrono::milliseconds timeout, QCoro::Task<> task)
{
    Completion<bool> first;
    TimerHandle timer = timers.singleShot(timeout, [first]() mutable { first.complete(false); });
    const PendingWaits::Hold hold = timers.endsWithService(first);
    detail::forwardVoidInto(std::move(task), first);
    co_return co_await first;
}

}  // namespace tavix
