#pragma once

#include <QString>

#include <optional>

namespace tavix {

// Where the data layer reports each timed VPN control request, without knowing the event bus.
class HttpDiagnosticSink {
public:
    virtual ~HttpDiagnosticSink() = default;

    // One finished or failed request; synchronous; callers swallow what it throws.
    virtual void record(qint64 durationMs, const std::optional<QString>& error, const QString& name,
                        std::optional<int> status) = 0;
};

}  // namespace tavix
