/*
 * Keeps a list of callbacks, each of which fails one pending wait, under ids that rise from 1. The
 * owner holds the list strongly and each Hold weakly, so a Hold may outlive the owner.
 */
#include "shared/async/pending_waits.h"

#include "shared/errors/wait_ended.h"

#include <utility>

namespace tavix {

struct PendingWaits::Hold::State {
    bool ended = false;
    quint64 lastId = 0;
    std::map<quint64, std::function<void()>> waits;
};

PendingWaits::Hold& PendingWaits::Hold::operator=(Hold&& other) noexcept
{
    if (this != &other) {
        // Drops the old entry first; once m_id is overwritten, nothing could take it off the list.
        release();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void PendingWaits::Hold::release()
{
    if (auto state = m_state.lock()) {
        // Does nothing if endAll() has already removed the entry.
        state->waits.erase(m_id);
    }
    m_state.reset();
}

PendingWaits::PendingWaits() : m_state(std::make_shared<Hold::State>()) {}

PendingWaits::~PendingWaits()
{
    endAll();
}

std::exception_ptr PendingWaits::ended()
{
    return std::make_exception_ptr(WaitEnded());
}

PendingWaits::Hold PendingWaits::add(std::function<void()> end)
{
    if (m_state->ended) {
        end();
        return {};
    }
    const quint64 id = ++m_state->lastId;
    m_state->waits.emplace(id, std::move(end));
    return Hold(m_state, id);
}

void PendingWaits::endAll()
{
    // Kept alive and taken out first: the resumed coroutines release their holds, and one of
    // them may destroy this owner.
    const std::shared_ptr<Hold::State> state = m_state;
    // Set before the loop so that a wait added by a resumed coroutine fails at once instead of
    // joining the list.
    state->ended = true;
    while (!state->waits.empty()) {
        // Starts from the beginning each time, because end() can erase other entries and
        // invalidate a kept iterator.
        auto first = state->waits.begin();
        std::function<void()> end = std::move(first->second);
        state->waits.erase(first);
        end();
    }
}

bool PendingWaits::hasEnded() const
{
    return m_state->ended;
}

int PendingWaits::pendingCount() const
{
    return static_cast<int>(m_state->waits.size());
}

}  // namespace tavix
