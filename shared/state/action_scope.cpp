#include "shared/state/action_scope.h"

namespace tavix {

namespace {

struct ScopeState {
    int depth = 0;
    std::vector<std::pair<const void*, std::pair<std::function<bool()>, std::function<void()>>>> pending;
};

ScopeState& scopeState()
{
    thread_local ScopeState state;
    return state;
}

}  // namespace

ActionScope::ActionScope()
{
    ++scopeState().depth;
}

ActionScope::~ActionScope()
{
    if (--scopeState().depth == 0) {
        flush();
    }
}

bool ActionScope::isOpen()
{
    return scopeState().depth > 0;
}

void ActionScope::record(const void* field, std::function<bool()> changed, std::function<void()> notify)
{
    auto& pending = scopeState().pending;
    for (const auto& entry : pending) {
        if (entry.first == field) {
            return;  // the first recorded value is the one the net change is measured against
        }
    }
    pending.emplace_back(field, std::make_pair(std::move(changed), std::move(notify)));
}

void ActionScope::flush()
{
    auto pending = std::move(scopeState().pending);
    scopeState().pending.clear();
    for (const auto& entry : pending) {
        if (entry.second.first()) {
            entry.second.second();
        }
    }
}

}  // namespace tavix
