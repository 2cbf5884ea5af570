/*
 * Declares an interceptor that keeps no state of its own for a running call: the start time
 * travels in the request's extra map, so overlapping calls do not disturb each other.
 */
#pragma once

#include "data/src/repositories/source/remote/middleware/base_interceptor.h"

#include "domain/src/events/http_diagnostic_sink.h"
#include "shared/async/clock.h"

#include <memory>
#include <optional>

namespace tavix {

// Times the three VPN control calls and hands each timing to the application's sink.
class VpnHttpDiagnosticInterceptor final : public BaseInterceptor {
public:
    static inline const QString stopwatchKey = QStringLiteral("vpn_http_diagnostic_stopwatch");

    VpnHttpDiagnosticInterceptor(std::shared_ptr<HttpDiagnosticSink> sink, const Clock& clock);

    QString name() const override { return QStringLiteral("VpnHttpDiagnosticInterceptor"); }

    QCoro::Task<InterceptorAction> onRequest(RequestOptions& options) override;
    QCoro::Task<InterceptorAction> onResponse(HttpResponse& response) override;
    QCoro::Task<InterceptorAction> onError(HttpClientError& error) override;

    static std::optional<QString> _name(const RequestOptions& options);

private:
    void _record(RequestOptions& options, std::optional<int> status, const std::optional<QString>& error);

    // May be null; calls then pass through without being reported.
    std::shared_ptr<HttpDiagnosticSink> m_sink;
    // Held by reference and not owned, so the clock must outlive this interceptor.
    const Clock& m_clock;
};

}  // namespace tavix
