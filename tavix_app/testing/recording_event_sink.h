#pragma once

#include "domain/src/events/app_event_sink.h"

#include <QList>

namespace tavix::testing {

// Keeps every event handed to it, in order.
class RecordingEventSink final : public AppEventSink {
public:
    void emitEvent(AppEvent event) override { events << std::move(event); }

    QList<AuthEventType> authTypes() const
    {
        QList<AuthEventType> types;
        for (const auto& event : events) {
            if (const auto* auth = event.as<AuthAppEvent>()) {
                types << auth->type;
            }
        }
        return types;
    }

    QList<AppEvent> events;
};

} // namespace tavix::testing
