#pragma once

#include "domain/src/events/app_event.h"

namespace tavix {

// Where producers hand their events; the application's bus delivers them later.
// (`emit` is a Qt macro, hence the name.)
class AppEventSink {
public:
    virtual ~AppEventSink() = default;

    // Returns at once; never delivers during the call.
    virtual void emitEvent(AppEvent event) = 0;
};

}  // namespace tavix
