#pragma once

#include "domain/src/events/app_event_sink.h"

#include <QList>

namespace tavix::testing {

// Keeps every event in order, delivered at once.
class RecordingEventSink final : public AppEventSink {
public:
    void emitEvent(AppEvent event) override { events.append(std::move(event)); }

    // The events of one kind, in order.
    template <typename T>
    QList<T> of() const
    {
        QList<T> result;
        for (const AppEvent& event : events) {
            if (const T* kind = event.as<T>()) {
                result.append(*kind);
            }
        }
        return result;
    }

    QList<AppEvent> events;
};

}  // namespace tavix::testing
