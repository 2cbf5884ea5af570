#pragma once

#include "tavix_app/app/logic/frame_scheduler.h"

#include "shared/async/completion.h"

#include <vector>

namespace tavix::testing {

// Frames happen only when the test calls frame().
class FakeFrameScheduler final : public FrameScheduler {
public:
    void afterNextFrame(std::function<void()> callback) override { m_pending.push_back(std::move(callback)); }

    QCoro::Task<> nextFrame() override
    {
        Completion<> done;
        afterNextFrame([done]() mutable { done.complete(); });
        co_await done;
    }

    // Runs the callbacks that waited for this frame (not those they register).
    void frame()
    {
        auto due = std::move(m_pending);
        m_pending.clear();
        for (auto& callback : due) {
            callback();
        }
    }

    void redrawSoon() override { ++m_redraws; }

    int pending() const { return int(m_pending.size()); }
    // How many times a prompt redraw was asked for.
    int redraws() const { return m_redraws; }

private:
    std::vector<std::function<void()>> m_pending;
    int m_redraws = 0;
};

}  // namespace tavix::testing
