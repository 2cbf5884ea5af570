#include "tavix_app/app/common_ui/network_svg_widget_state.h"

#include "tavix_app/app/common_ui/asset_widget.h"

#include "data/src/repositories/source/remote/client/base/cancel_token.h"
#include "data/src/repositories/source/remote/client/base/http_client_builder.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"

#include "shared/async/spawn.h"
#include "shared/log/log.h"

#include <QPointer>
#include <QUrl>

namespace tavix {

namespace {

QStringList distinctInOrder(const QStringList& addresses)
{
    QStringList result;
    for (const QString& address : addresses) {
        if (!result.contains(address)) {
            result.append(address);
        }
    }
    return result;
}

}  // namespace

NetworkSvgWidgetState::NetworkSvgWidgetState(QObject* parent) : QObject(parent) {}

NetworkSvgWidgetState::~NetworkSvgWidgetState()
{
    if (m_cancel) {
        m_cancel->cancel();
    }
}

void NetworkSvgWidgetState::setAddresses(const QStringList& addresses)
{
    if (m_started && addresses == m_addresses) {
        return;  // the finished (or running) load stays
    }
    m_started = true;
    m_addresses = addresses;
    emit addressesChanged();
    if (m_cancel) {
        m_cancel->cancel();
    }
    if (!m_client) {
        HttpBaseOptions options;
        options.connectTimeout = timeout;
        options.receiveTimeout = timeout;
        options.sendTimeout = timeout;
        m_client = HttpClientBuilder::createClient(options);
    }
    m_cancel = std::make_shared<CancelToken>();
    m_loading = true;
    m_svgBytes.clear();
    emit resultChanged();
    spawn(load(m_generation.next(), distinctInOrder(addresses)), QStringLiteral("NetworkSvgWidgetState.load"));
}

QCoro::Task<> NetworkSvgWidgetState::load(Generation::Token token, QStringList candidates)
{
    const QPointer<NetworkSvgWidgetState> self(this);
    const std::shared_ptr<HttpClient> client = m_client;
    const std::shared_ptr<CancelToken> cancel = m_cancel;
    QByteArray found;
    for (const QString& address : candidates) {
        found = co_await fetchSvg(client, cancel, address);
        if (!self || !m_generation.isCurrent(token)) {
            co_return;
        }
        if (!found.isEmpty()) {
            break;
        }
    }
    m_loading = false;
    m_svgBytes = found;
    emit resultChanged();
}

QCoro::Task<QByteArray> NetworkSvgWidgetState::fetchSvg(std::shared_ptr<HttpClient> client,
                                                        std::shared_ptr<CancelToken> cancel, QString address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        co_return QByteArray();
    }
    RequestOptions options = client->compose(QStringLiteral("GET"), address);
    options.cancelToken = cancel;
    options.extra.insert(QtHttpTransport::maxResponseBytesKey, AssetWidget::maxSvgBytes);
    try {
        const HttpResponse response = co_await client->fetch(std::move(options));
        if (response.statusCode != 200) {
            Log::d(QStringLiteral("Failed to load SVG: HTTP %1").arg(response.statusCode.value_or(0)),
                   QStringLiteral("NetworkSvg"));
            co_return QByteArray();
        }
        co_return AssetWidget::isSvgDocument(response.rawBody) ? response.rawBody : QByteArray();
    } catch (const std::exception&) {
        co_return QByteArray();  // the next address is tried
    }
}

}  // namespace tavix
