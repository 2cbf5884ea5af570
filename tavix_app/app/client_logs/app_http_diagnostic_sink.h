#pragma once

#include "domain/src/events/app_event_sink.h"
#include "domain/src/events/http_diagnostic_sink.h"

namespace tavix {

// The data layer's timing reports of the VPN control requests, as events on the bus.
class AppHttpDiagnosticSink final : public HttpDiagnosticSink {
public:
    explicit AppHttpDiagnosticSink(AppEventSink& bus) : m_bus(&bus) {}

    void record(qint64 durationMs, const std::optional<QString>& error, const QString& name,
                std::optional<int> status) override
    {
        m_bus->emitEvent(AppEvent::http(name, durationMs, status, error));
    }

private:
    AppEventSink* m_bus;
};

}  // namespace tavix
