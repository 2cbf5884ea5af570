/*
 * Fetches endpoint manifests and probes API bases, reporting failure as an empty result or false
 * instead of an exception. The public download and ping each wrap a private coroutine that does
 * the request and may throw; the wrapper adds an overall time limit and swallows the error. A
 * cancel token is passed along with the request so that a running transfer can be stopped from
 * outside.
 */
#include "data/src/repositories/source/remote/endpoint_api_service.h"

#include "data/src/repositories/source/remote/client/base/cancel_token.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "data/src/repositories/source/remote/client/base/rest_api_client.h"
#include "data/src/repositories/source/remote/endpoint_remote_data_source.h"
#include "shared/async/with_timeout.h"
#include "shared/errors/format_error.h"
#include "shared/utils/text_codec.h"

#include <QJsonObject>

namespace tavix {

EndpointApiService::EndpointApiService(std::shared_ptr<RestApiClient> client, TimerService& timers, QString serviceName)
    : m_client(std::move(client)), m_timers(timers), m_serviceName(std::move(serviceName))
{
}

QCoro::Task<std::optional<QString>> EndpointApiService::download(QUrl url)
{
    auto token = std::make_shared<CancelToken>();
    std::optional<QString> text;
    try {
        auto result = co_await withTimeout(m_timers, timeLimit, downloadNow(url, token));
        // An empty result leaves text unset, so it ends the same way as an exception.
        if (result) {
            text = std::move(*result);
        }
    } catch (...) {
        text.reset();
    }
    token->cancel();  // stops a transfer that is still running
    co_return text;
}

QCoro::Task<std::optional<QString>> EndpointApiService::downloadNow(QUrl url, std::shared_ptr<CancelToken> token)
{
    RequestOptions options = m_client->httpClient().compose(QStringLiteral("GET"), url.toString(QUrl::FullyEncoded));
    options.setHeader(QStringLiteral("Cache-Control"), QStringLiteral("no-cache"));
    options.connectTimeout = timeLimit;
    options.receiveTimeout = timeLimit;
    options.extra.insert(QtHttpTransport::maxResponseBytesKey, EndpointRemoteDataSource::maxManifestBytes);
    options.cancelToken = token;
    const HttpResponse response = co_await m_client->fetch(std::move(options));
    // Exactly 65536 bytes pass this check and 65537 throw, which download turns into an empty
    // result. The same limit also went to the transport in the request's extras.
    if (response.rawBody.size() > EndpointRemoteDataSource::maxManifestBytes) {
        throw FormatError(QStringLiteral("Endpoint manifest exceeds size limit"));
    }
    co_return decodeUtf8Strict(response.rawBody);
}

QCoro::Task<bool> EndpointApiService::ping(QString base, std::shared_ptr<CancelToken> token)
{
    try {
        const auto healthy = co_await withTimeout(m_timers, timeLimit, pingNow(base, token));
        // An empty result from withTimeout counts as unhealthy, like any exception.
        co_return healthy.value_or(false);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> EndpointApiService::pingNow(QString base, std::shared_ptr<CancelToken> token)
{
    // The base is joined as plain text, so one with a trailing slash would give "//ping".
    RequestOptions options = m_client->httpClient().compose(QStringLiteral("GET"), base + QStringLiteral("/ping"));
    options.connectTimeout = timeLimit;
    options.receiveTimeout = timeLimit;
    options.cancelToken = std::move(token);
    const HttpResponse response = co_await m_client->fetch(std::move(options));
    // Status 200 alone is not enough: an HTML page sent with 200 is no JSON object and counts as
    // unhealthy.
    co_return response.statusCode == 200 && response.body.isObject()
        && response.body.toObject().value(QLatin1String("service")) == QJsonValue(m_serviceName);
}

}  // namespace tavix
