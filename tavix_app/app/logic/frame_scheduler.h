#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace tavix {

// "After the next frame" of the view. Shown work that must wait until something is drawn
// (a snack bar host that is not ready, a dialog shown again) waits on this.
class FrameScheduler {
public:
    virtual ~FrameScheduler() = default;

    // Runs the callback once, after the next frame.
    virtual void afterNextFrame(std::function<void()> callback) = 0;
    // Completes after the next frame.
    virtual QCoro::Task<> nextFrame() = 0;
    // Draws the view on the next pass of the event loop, not after the platform's pause before an
    // update: for a change the user is waiting for, such as the connection's new state.
    virtual void redrawSoon() = 0;
};

}  // namespace tavix
