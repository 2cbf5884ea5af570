/*
 * Checks an address, sends one GET with the given client and cancel token, and turns failures into
 * an empty optional, so a caller handles a single kind of failure.
 */
#include "tavix_app/app/common_ui/remote_svg_fetch.h"

#include "tavix_app/app/common_ui/asset_widget.h"

#include "data/src/repositories/source/remote/client/base/http_client_builder.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"

#include "shared/log/log.h"

#include <QUrl>

namespace tavix {

std::shared_ptr<HttpClient> RemoteSvgFetch::createClient()
{
    HttpBaseOptions options;
    options.connectTimeout = timeout;
    options.receiveTimeout = timeout;
    options.sendTimeout = timeout;
    return HttpClientBuilder::createClient(options);
}

QCoro::Task<std::optional<QByteArray>> RemoteSvgFetch::fetch(std::shared_ptr<HttpClient> client,
                                                             std::shared_ptr<CancelToken> cancel, QString address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        co_return std::nullopt;
    }
    RequestOptions options = client->compose(QStringLiteral("GET"), address);
    options.cancelToken = cancel;
    // The cap travels with the request, so it is the transport that applies it.
    options.extra.insert(QtHttpTransport::maxResponseBytesKey, AssetWidget::maxSvgBytes);
    try {
        const HttpResponse response = co_await client->fetch(std::move(options));
        // The status is optional: a missing one differs from 200, is logged as HTTP 0 and gives
        // nothing.
        if (response.statusCode != 200) {
            Log::d(QStringLiteral("Failed to load SVG: HTTP %1").arg(response.statusCode.value_or(0)),
                   QStringLiteral("NetworkSvg"));
            co_return std::nullopt;
        }
        co_return response.rawBody;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

}  // namespace tavix
