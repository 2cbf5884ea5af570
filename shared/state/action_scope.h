#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace tavix {

// Groups store changes so observers see one net change: while a scope is open, changed fields
// are recorded with their value at first change; when the outermost scope closes, each field
// that ends different from that value notifies once, in the order of first change. A value that
// ends where it started notifies nothing. Main thread only; scopes nest.
class ActionScope {
public:
    ActionScope();
    ~ActionScope();
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

    static bool isOpen();

    // Records a field's pending notification; `changed` tells at close whether it still differs.
    static void record(const void* field, std::function<bool()> changed, std::function<void()> notify);

    // Runs `reaction` once after the open scope's notifications, however many of them ask for it
    // under the same key (an observer of several fields reacts to their net change once); runs
    // it at once when no scope is open or notifying.
    static void once(const void* key, std::function<void()> reaction);

private:
    static void flush();
};

// Runs `action` inside one scope.
template <typename Action>
decltype(auto) runInAction(Action&& action)
{
    ActionScope scope;
    return std::forward<Action>(action)();
}

// The setter of an observable field: assigns and notifies only on a real change, deferred to
// the end of the open scope when there is one. Returns whether the value changed now.
template <typename T, typename Notify>
bool setState(T& field, T value, Notify&& notify)
{
    if (field == value) {
        return false;
    }
    if (!ActionScope::isOpen()) {
        field = std::move(value);
        std::forward<Notify>(notify)();
        return true;
    }
    ActionScope::record(
        &field, [&field, original = field]() { return !(field == original); },
        std::function<void()>(std::forward<Notify>(notify)));
    field = std::move(value);
    return true;
}

}  // namespace tavix
