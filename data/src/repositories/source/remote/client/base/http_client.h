#pragma once

#include "data/src/repositories/source/remote/client/base/http_client_error.h"
#include "data/src/repositories/source/remote/client/base/http_response.h"
#include "data/src/repositories/source/remote/client/base/http_transport.h"
#include "data/src/repositories/source/remote/client/base/interceptor.h"
#include "data/src/repositories/source/remote/client/base/request_options.h"

#include "shared/async/timer_service.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <source_location>

namespace tavix {

// Defaults of every request of one client.
struct HttpBaseOptions {
    QString baseUrl{};
    std::optional<std::chrono::milliseconds> connectTimeout{};
    std::optional<std::chrono::milliseconds> receiveTimeout{};
    std::optional<std::chrono::milliseconds> sendTimeout{};
};

// Our HTTP client: runs every request through its interceptors (request phase, the network,
// then the reply or the failure phase), measures the connect, send and receive time-outs on
// the timer service, honours cancellation and follows no redirect.
class HttpClient {
public:
    HttpClient(HttpBaseOptions options, std::shared_ptr<HttpTransport> transport, TimerService& timers);

    HttpBaseOptions& options() { return m_options; }
    const HttpBaseOptions& options() const { return m_options; }
    QList<std::shared_ptr<Interceptor>>& interceptors() { return m_interceptors; }
    const QList<std::shared_ptr<Interceptor>>& interceptors() const { return m_interceptors; }
    TimerService& timers() const { return m_timers; }
    const std::shared_ptr<HttpTransport>& transport() const { return m_transport; }

    // New request options on this client's base address and time-outs.
    RequestOptions compose(const QString& method, const QString& path,
                           std::source_location location = std::source_location::current()) const;

    // Sends the options through the whole chain. Throws HttpClientError.
    QCoro::Task<HttpResponse> fetch(RequestOptions options);

private:
    QCoro::Task<HttpResponse> transmit(const RequestOptions& options);
    HttpResponse decode(TransportReply reply, const RequestOptions& options) const;

    HttpBaseOptions m_options;
    std::shared_ptr<HttpTransport> m_transport;
    TimerService& m_timers;
    QList<std::shared_ptr<Interceptor>> m_interceptors;
};

}  // namespace tavix
