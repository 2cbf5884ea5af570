/*
 * Passes frame requests on to the engine.
 */
#include "tavix_app/app/logic/engine_frame_scheduler.h"

#include "engine/include/veltra/engine.h"

namespace tavix {

void EngineFrameScheduler::afterNextFrame(std::function<void()> callback)
{
    m_engine->addNextFrameCallback(std::move(callback));
    // Asked for after the callback is registered, so that a frame follows even when nothing else
    // needs drawing.
    m_engine->forceRedraw();
}

QCoro::Task<> EngineFrameScheduler::nextFrame()
{
    return m_engine->nextFrame();
}

void EngineFrameScheduler::redrawSoon()
{
    m_engine->promptRedraw();
}

}  // namespace tavix
