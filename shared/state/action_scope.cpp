#include "shared/state/action_scope.h"

namespace tavix {

namespace {

struct ScopeState {
    int depth = 0;
    int flushing = 0;
    std::vector<std::pair<const void*, std::pair<std::function<bool()>, std::function<void()>>>> pending;
    std::vector<std::pair<const void*, std::function<void()>>> reactions;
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

void ActionScope::once(const void* key, std::function<void()> reaction)
{
    ScopeState& state = scopeState();
    if (state.depth == 0 && state.flushing == 0) {
        reaction();
        return;
    }
    for (const auto& entry : state.reactions) {
        if (entry.first == key) {
            return;
        }
    }
    state.reactions.emplace_back(key, std::move(reaction));
}

void ActionScope::flush()
{
    ScopeState& state = scopeState();
    auto pending = std::move(state.pending);
    state.pending.clear();
    ++state.flushing;
    for (const auto& entry : pending) {
        if (entry.second.first()) {
            entry.second.second();
        }
    }
    if (--state.flushing > 0) {
        return;  // an outer flush runs the reactions once its notifications are out
    }
    // A reaction may open scopes of its own; those run their reactions themselves.
    auto reactions = std::move(state.reactions);
    state.reactions.clear();
    for (const auto& entry : reactions) {
        entry.second();
    }
}

}  // namespace tavix
