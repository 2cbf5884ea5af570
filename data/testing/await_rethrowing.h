#pragma once

#include "shared/testing/support/async_test.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace tavix::testing {

// Like await(), for tasks that may throw: QCoro's waitFor never returns when the task throws,
// so the task's error is caught inside and rethrown here.
template <typename T>
T awaitRethrowing(QCoro::Task<T> task)
{
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    const auto guarded = [](QCoro::Task<T> inner, std::exception_ptr& failed, auto& out) -> QCoro::Task<> {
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
    await(guarded(std::move(task), error, value));
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*value);
    }
}

}  // namespace tavix::testing
