/*
 * Redirects API requests to the base the failover service has chosen and reacts when that base
 * cannot be reached. On the way out a request for the production base gets the current base and
 * shorter timeouts. When it fails without a reply, the service is asked for a replacement, and a
 * read is fetched again there through the owning client. A mark in the request's extras stops a
 * replay from being handled a second time.
 */
#include "data/src/endpoints/api_failover_interceptor.h"

#include "data/src/dev/dev_config.h"
#include "data/src/endpoints/api_failover_service.h"
#include "data/src/repositories/source/remote/client/base/cancel_token.h"
#include "data/src/repositories/source/remote/client/base/http_client.h"
#include "data/src/repositories/source/remote/client/base/transport_error.h"
#include "shared/errors/remote_exception.h"

namespace tavix {

ApiFailoverInterceptor::ApiFailoverInterceptor(std::shared_ptr<HttpClient> httpClient, ApiFailoverService& service,
                                               std::shared_ptr<DevConfig> devConfig)
    : m_httpClient(httpClient), m_service(service), m_devConfig(std::move(devConfig))
{
}

// Zero counts as unset. With a limit of 10 s, 5 s stays 5 s, while 15 s, 0 and no value all become
// 10 s.
std::chrono::milliseconds ApiFailoverInterceptor::atMost(std::optional<std::chrono::milliseconds> value,
                                                         std::chrono::milliseconds limit)
{
    if (value && value->count() != 0 && *value <= limit) {
        return *value;
    }
    return limit;
}

// A path starting with "//" names its own host, so changing the base would not redirect it.
bool ApiFailoverInterceptor::isRelative(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1String("//"));
}

bool ApiFailoverInterceptor::isNetworkError(const HttpClientError& error)
{
    switch (error.type()) {
    case HttpClientErrorType::connectionError:
    case HttpClientErrorType::connectionTimeout:
    case HttpClientErrorType::sendTimeout:
    case HttpClientErrorType::receiveTimeout:
        return true;
    // The cause can be inspected only by rethrowing it. Of the unknown errors, just a TLS failure
    // counts as a network error.
    case HttpClientErrorType::unknown:
        if (error.cause()) {
            try {
                std::rethrow_exception(error.cause());
            } catch (const TransportError& cause) {
                return cause.kind() == TransportError::Kind::tls;
            } catch (...) {
            }
        }
        return false;
    default:
        return false;
    }
}

bool ApiFailoverInterceptor::hasDevOverride() const
{
    return m_devConfig && m_devConfig->hasBaseUrlOverride();
}

bool ApiFailoverInterceptor::isReplay(const RequestOptions& options)
{
    return options.extra.value(retriedKey).toBool();
}

HttpClientError ApiFailoverInterceptor::noInternet(const RequestOptions& options)
{
    return HttpClientError(HttpClientErrorType::unknown, options, std::nullopt, std::make_exception_ptr(RemoteException::noInternet));
}

QCoro::Task<InterceptorAction> ApiFailoverInterceptor::onRequest(RequestOptions& options)
{
    // A replay is left alone, so it keeps the replacement base it was given.
    if (hasDevOverride() || !isRelative(options.path) || options.baseUrl != m_service.productionBase() || isReplay(options)) {
        co_return InterceptorAction::next();
    }
    options.baseUrl = m_service.current();
    options.connectTimeout = atMost(options.connectTimeout, connectLimit);
    if (options.method == QLatin1String("GET") || options.method == QLatin1String("HEAD")) {
        options.receiveTimeout = atMost(options.receiveTimeout, receiveLimit);
    }
    co_return InterceptorAction::next();
}

QCoro::Task<InterceptorAction> ApiFailoverInterceptor::onError(HttpClientError& error)
{
    const RequestOptions& options = error.requestOptions();
    // Checks against the candidates, not production, because onRequest may already have changed
    // the base.
    if (hasDevOverride() || !isRelative(options.path) || !m_service.candidates().contains(options.baseUrl) || isReplay(options)
        || error.response().has_value() || !isNetworkError(error)) {
        co_return InterceptorAction::next();
    }
    if (!co_await m_service.hasNetwork()) {
        co_return InterceptorAction::reject(noInternet(options));
    }
    // Runs for writes too: they are not sent again, but later requests then use the working base.
    const auto replacement = co_await m_service.recover(options.baseUrl);
    if (!replacement && !co_await m_service.hasNetwork()) {
        co_return InterceptorAction::reject(noInternet(options));
    }
    const bool replayable = options.method == QLatin1String("GET") || options.method == QLatin1String("HEAD");
    const bool cancelled = options.cancelToken && options.cancelToken->isCancelled();
    auto client = m_httpClient.lock();
    if (!replacement || !replayable || cancelled || !client) {
        co_return InterceptorAction::next();
    }
    // Works on a copy, since the original options belong to the error.
    RequestOptions replay = options;
    replay.extra.insert(retriedKey, true);
    replay.baseUrl = *replacement;
    try {
        // The replay passes through the whole chain again, and if it fails its error replaces the
        // first one.
        co_return InterceptorAction::resolve(co_await client->fetch(std::move(replay)));
    } catch (HttpClientError& replayError) {
        co_return InterceptorAction::reject(std::move(replayError));
    }
}

}  // namespace tavix
