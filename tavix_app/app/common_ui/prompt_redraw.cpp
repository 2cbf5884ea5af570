/*
 * Forwards a redraw request from QML to the registered frame scheduler, which is looked up anew on
 * each call.
 */
#include "tavix_app/app/common_ui/prompt_redraw.h"

#include "tavix_app/app/common_ui/after_first_frame.h"
#include "tavix_app/app/logic/frame_scheduler.h"

namespace tavix {

PromptRedraw::PromptRedraw(QObject* parent) : QObject(parent) {}

void PromptRedraw::request()
{
    if (FrameScheduler* frames = AfterFirstFrame::registeredScheduler()) {
        frames->redrawSoon();
    }
}

}  // namespace tavix
