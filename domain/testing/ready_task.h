#pragma once

#include <QCoro/QCoroTask>

#include <utility>

namespace tavix::testing {

// A task that has already finished with `value` (tasks start eagerly, so the value is set at once).
template <typename T>
QCoro::Task<T> readyTask(T value)
{
    co_return value;
}

inline QCoro::Task<> readyTask()
{
    co_return;
}

// GoogleMock action for a mocked operation that returns QCoro::Task<T>: each call gets a
// finished task with a copy of `value`. Spell T as the operation's, e.g. ReturnTask(Either<bool>(true)).
template <typename T>
auto ReturnTask(T value)
{
    return [value = std::move(value)](auto&&...) { return readyTask<T>(value); };
}

inline auto ReturnVoidTask()
{
    return [](auto&&...) { return readyTask(); };
}

}  // namespace tavix::testing
