/*
 * Defers work until after the next frame, or to a queued event-loop call when no scheduler is
 * given.
 */
#include "tavix_app/app/common_ui/after_first_frame.h"

#include "shared/config/service_locator.h"
#include "tavix_app/app/logic/frame_scheduler.h"

#include <QPointer>

namespace tavix {

AfterFirstFrame::AfterFirstFrame(QObject* parent) : QObject(parent) {}

FrameScheduler* AfterFirstFrame::registeredScheduler()
{
    auto& locator = serviceLocator();
    return locator.isRegistered<FrameScheduler>() ? locator.get<FrameScheduler>().get() : nullptr;
}

void AfterFirstFrame::schedule(FrameScheduler* frames, QObject* owner, std::function<void()> work)
{
    // Becomes null when the owner is destroyed, so the guard below drops work that captured it.
    QPointer<QObject> alive(owner);
    auto guarded = [alive, work = std::move(work)]() {
        if (alive) {
            work();
        }
    };
    if (frames != nullptr) {
        frames->afterNextFrame(std::move(guarded));
    } else {
        QMetaObject::invokeMethod(owner, std::move(guarded), Qt::QueuedConnection);
    }
}

void AfterFirstFrame::componentComplete()
{
    schedule(registeredScheduler(), this, [this]() {
        // Set before the signal because triggered also notifies the done property: bindings that
        // read it again must see true.
        m_done = true;
        emit triggered();
    });
}

}  // namespace tavix
