/*
 * Lets code wait for or request frames through the scheduler interface, backed by one engine.
 */
#pragma once

#include "tavix_app/app/logic/frame_scheduler.h"

namespace veltra {
class Engine;
}

namespace tavix {

// Frames of the engine's view.
class EngineFrameScheduler final : public FrameScheduler {
public:
    explicit EngineFrameScheduler(veltra::Engine& engine) : m_engine(&engine) {}

    void afterNextFrame(std::function<void()> callback) override;
    QCoro::Task<> nextFrame() override;
    void redrawSoon() override;

private:
    // Not owned: the engine must outlive this scheduler.
    veltra::Engine* m_engine;
};

}  // namespace tavix
