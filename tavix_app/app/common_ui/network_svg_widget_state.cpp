/*
 * Tries a list of addresses one after another in a coroutine and publishes the first body that
 * passes the SVG check. Setting a different list cancels the running request, takes a new
 * generation token and starts over, so an outdated load cannot overwrite a newer result. The
 * loading flag and the bytes share one change signal.
 */
#include "tavix_app/app/common_ui/network_svg_widget_state.h"

#include "tavix_app/app/common_ui/asset_widget.h"

#include "tavix_app/app/common_ui/remote_svg_fetch.h"

#include "data/src/repositories/source/remote/client/base/cancel_token.h"

#include "shared/async/spawn.h"

#include <QPointer>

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
    // m_started lets the first call through even with an empty list, which would equal the initial
    // m_addresses.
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
        m_client = RemoteSvgFetch::createClient();
    }
    m_cancel = std::make_shared<CancelToken>();
    m_loading = true;
    m_svgBytes.clear();
    emit resultChanged();
    spawn(load(m_generation.next(), distinctInOrder(addresses)), QStringLiteral("NetworkSvgWidgetState.load"));
}

QCoro::Task<> NetworkSvgWidgetState::load(Generation::Token token, QStringList candidates)
{
    // Client and cancel token are copied into the coroutine, because after a co_await this object
    // may be gone or m_cancel may belong to a newer load.
    const QPointer<NetworkSvgWidgetState> self(this);
    const std::shared_ptr<HttpClient> client = m_client;
    const std::shared_ptr<CancelToken> cancel = m_cancel;
    QByteArray found;
    for (const QString& address : candidates) {
        found = co_await fetchSvg(client, cancel, address);
        // self is tested first: m_generation is a member and must not be read once the object is
        // destroyed.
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
    const std::optional<QByteArray> body = co_await RemoteSvgFetch::fetch(std::move(client), std::move(cancel), address);
    co_return body && AssetWidget::isSvgDocument(*body) ? *body : QByteArray();
}

}  // namespace tavix
