#pragma once

#include "shared/async/completion.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace tavix {

// Awaits every task (they all run at once) and gives their values in the order of the input.
// When one fails, the first failure is rethrown after all have finished.
template <typename T>
QCoro::Task<std::vector<T>> whenAll(std::vector<QCoro::Task<T>> tasks)
{
    struct State {
        std::vector<std::optional<T>> values;
        std::exception_ptr error;
        std::size_t remaining = 0;
        Completion<> done;
    };
    auto state = std::make_shared<State>();
    state->values.resize(tasks.size());
    state->remaining = tasks.size();
    if (tasks.empty()) {
        co_return std::vector<T>{};
    }
    auto collect = [](QCoro::Task<T> task, std::shared_ptr<State> s, std::size_t index) -> QCoro::Task<> {
        try {
            s->values[index].emplace(co_await std::move(task));
        } catch (...) {
            if (!s->error) {
                s->error = std::current_exception();
            }
        }
        if (--s->remaining == 0) {
            s->done.complete();
        }
    };
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        collect(std::move(tasks[i]), state, i);
    }
    co_await state->done;
    if (state->error) {
        std::rethrow_exception(state->error);
    }
    std::vector<T> result;
    result.reserve(state->values.size());
    for (auto& value : state->values) {
        result.push_back(std::move(*value));
    }
    co_return result;
}

// The void form: completes when every task has finished.
QCoro::Task<> whenAll(std::vector<QCoro::Task<>> tasks);

}  // namespace tavix
