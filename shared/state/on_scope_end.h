#pragma once

#include "shared/state/liveness.h"

#include <utility>

namespace tavix {

// Runs `end` when the scope that holds it ends, by return, by an exception or with its coroutine,
// but only while the token's owner still exists: a busy flag raised for the time of a request is
// lowered again, and nothing touches an owner that a screen destroyed meanwhile.
template <typename End>
class OnScopeEnd {
public:
    OnScopeEnd(LivenessToken alive, End end) : m_alive(std::move(alive)), m_end(std::move(end)) {}
    OnScopeEnd(const OnScopeEnd&) = delete;
    OnScopeEnd& operator=(const OnScopeEnd&) = delete;
    ~OnScopeEnd()
    {
        if (m_alive) {
            m_end();
        }
    }

private:
    LivenessToken m_alive;
    End m_end;
};

}  // namespace tavix
