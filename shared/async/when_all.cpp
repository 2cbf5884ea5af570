/*
 * Gives void tasks a dummy bool result so the value-returning whenAll can await them, since that
 * template cannot store void values.
 */
#include "shared/async/when_all.h"

namespace tavix {

QCoro::Task<> whenAll(std::vector<QCoro::Task<>> tasks)
{
    std::vector<QCoro::Task<bool>> wrapped;
    wrapped.reserve(tasks.size());
    for (auto& task : tasks) {
        wrapped.push_back([](QCoro::Task<> t) -> QCoro::Task<bool> {
            co_await std::move(t);
            co_return true;
        }(std::move(task)));
    }
    co_await whenAll(std::move(wrapped));
}

}  // namespace tavix
