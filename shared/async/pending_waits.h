#pragma once

#include "shared/async/completion.h"

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>

namespace tavix {

// The waits an owner has handed out (a sleep, a child process's end). A wait left pending when
// its owner ends would keep its coroutines suspended for ever, so ending the owner fails each
// one with WaitEnded: the waiting coroutines unwind and their frames are freed. Once ended, a
// new wait fails at once.
class PendingWaits {
public:
    // Keeps a wait on the list while it is held; the waiting coroutine holds it, so the entry
    // goes when that coroutine ends.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept = default;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { release(); }

    private:
        friend class PendingWaits;
        struct State;
        Hold(std::weak_ptr<State> state, quint64 id) : m_state(std::move(state)), m_id(id) {}
        void release();

        std::weak_ptr<State> m_state;
        quint64 m_id = 0;
    };

    PendingWaits();
    ~PendingWaits();
    PendingWaits(const PendingWaits&) = delete;
    PendingWaits& operator=(const PendingWaits&) = delete;

    template <typename T>
    [[nodiscard]] Hold add(Completion<T> wait)
    {
        return add([wait]() mutable { wait.fail(ended()); });
    }

    // Fails every pending wait with WaitEnded, and every later one as it is added.
    void endAll();
    bool hasEnded() const;
    int pendingCount() const;

private:
    static std::exception_ptr ended();
    Hold add(std::function<void()> end);

    std::shared_ptr<Hold::State> m_state;
};

}  // namespace tavix
