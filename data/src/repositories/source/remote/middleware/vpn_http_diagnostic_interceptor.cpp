/*
 * Measures how long three chosen calls take, from onRequest to either onResponse or onError, and
 * reports each to the sink. _name() picks the calls and gives their labels, and _record() closes
 * the timing for both outcomes. The calls themselves pass through unchanged.
 */
#include "data/src/repositories/source/remote/middleware/vpn_http_diagnostic_interceptor.h"

namespace tavix {

VpnHttpDiagnosticInterceptor::VpnHttpDiagnosticInterceptor(std::shared_ptr<HttpDiagnosticSink> sink, const Clock& clock)
    : m_sink(std::move(sink)), m_clock(clock)
{
}

// The label is fixed and does not copy the real path: a POST to "/v2/network/start" is also
// reported as "POST /api/network/start". An empty result means the call is not timed.
std::optional<QString> VpnHttpDiagnosticInterceptor::_name(const RequestOptions& options)
{
    const QString path = options.uri().path();
    if (options.method == QLatin1String("GET") && path.endsWith(QLatin1String("/system/status"))) {
        return QStringLiteral("GET /api/system/status");
    }
    if (options.method == QLatin1String("POST") && path.endsWith(QLatin1String("/network/start"))) {
        return QStringLiteral("POST /api/network/start");
    }
    if (options.method == QLatin1String("POST") && path.endsWith(QLatin1String("/network/stop"))) {
        return QStringLiteral("POST /api/network/stop");
    }
    return std::nullopt;
}

QCoro::Task<InterceptorAction> VpnHttpDiagnosticInterceptor::onRequest(RequestOptions& options)
{
    if (_name(options)) {
        // The stopwatch travels as its start on the clock's monotonic scale.
        options.extra.insert(stopwatchKey, m_clock.monotonicMs());
    }
    co_return InterceptorAction::next();
}

QCoro::Task<InterceptorAction> VpnHttpDiagnosticInterceptor::onResponse(HttpResponse& response)
{
    _record(response.requestOptions, response.statusCode, std::nullopt);
    co_return InterceptorAction::next();
}

QCoro::Task<InterceptorAction> VpnHttpDiagnosticInterceptor::onError(HttpClientError& error)
{
    // A failure without a reply has no status, and the sink then gets just the error type's name.
    const std::optional<int> status = error.response() ? error.response()->statusCode : std::nullopt;
    _record(error.requestOptions(), status, httpClientErrorTypeName(error.type()));
    co_return InterceptorAction::next();
}

void VpnHttpDiagnosticInterceptor::_record(RequestOptions& options, std::optional<int> status,
                                           const std::optional<QString>& error)
{
    // take() also removes the start, so a second pass over the same options finds no valid value
    // and reports nothing.
    const QVariant started = options.extra.take(stopwatchKey);
    const auto name = _name(options);
    if (!started.isValid() || !name || !m_sink) {
        return;
    }
    try {
        // A start of 5000 and a clock now at 5230 are reported as 230 milliseconds.
        m_sink->record(m_clock.monotonicMs() - started.toLongLong(), error, *name, status);
    } catch (...) {
        // The timing never fails a call.
    }
}

}  // namespace tavix
