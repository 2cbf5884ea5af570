#include "tavix_app/app/logic/vpn/qt_config_http_client.h"

#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "shared/async/completion.h"
#include "shared/async/timer_service.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"

#include <QCoro/QCoroFuture>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>

namespace tavix {

namespace {

VpnHttpClientError abandoned()
{
    return VpnHttpClientError(QStringLiteral("config download abandoned"));
}

}  // namespace

QtConfigHttpClient::QtConfigHttpClient(TimerService& timers)
    : m_timers(&timers), m_network(std::make_unique<QNetworkAccessManager>()), m_sslFromSetting(true)
{
}

QtConfigHttpClient::QtConfigHttpClient(TimerService& timers, const QList<QSslCertificate>& extraCaCertificates)
    : m_timers(&timers), m_network(std::make_unique<QNetworkAccessManager>()), m_ssl(QtHttpTransport::trusting(extraCaCertificates))
{
}

void QtConfigHttpClient::close()
{
    // The replies go one by one before the manager, so the downloads waiting on them resume
    // outside its destructor.
    const std::unique_ptr<QNetworkAccessManager> network = std::move(m_network);
    if (network) {
        qDeleteAll(network->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly));
    }
}

QCoro::Task<ConfigHttpResponse> QtConfigHttpClient::get(QUrl url, std::chrono::milliseconds limit)
{
    // The manager goes with the client or when it is closed: it is only reached through a guard.
    const QPointer<QNetworkAccessManager> network(m_network.get());
    if (network && m_sslFromSetting) {
        const QFuture<void> read = QtHttpTransport::prepareInBackground();
        co_await read;
        if (network && m_sslFromSetting) {
            m_sslFromSetting = false;
            m_ssl = QtHttpTransport::trusting(QtHttpTransport::extraCaCertificatesFromSetting());
        }
    }
    if (!network) {
        throw abandoned();
    }
    // The reply is the network manager's child: a client destroyed or closed mid-request takes
    // it along, so it is only reached through a guard, and its going ends the wait.
    QNetworkRequest request(url);
    if (m_ssl) {
        request.setSslConfiguration(*m_ssl);
    }
    const QPointer<QNetworkReply> reply = network->get(request);
    const auto release = qScopeGuard([reply] {
        if (reply) {
            reply->deleteLater();
        }
    });
    Completion<> finished;
    QObject::connect(reply, &QNetworkReply::finished, reply, [finished]() mutable { finished.complete(); });
    QObject::connect(reply, &QObject::destroyed, [finished]() mutable { finished.complete(); });
    bool timedOut = false;
    TimerHandle timer = m_timers->singleShot(limit, [&timedOut, reply] {
        timedOut = true;
        if (reply) {
            reply->abort();
        }
    });
    co_await finished;
    timer.cancel();
    if (!reply) {
        throw abandoned();
    }
    if (timedOut) {
        throw VpnTimeoutError(QStringLiteral("config download timed out after %1 ms").arg(limit.count()));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        co_return ConfigHttpResponse{status.toInt(), reply->rawHeader("Content-Type"),
                                     reply->readAll()};
    }
    const QNetworkReply::NetworkError error = reply->error();
    const QString text = reply->errorString();
    if (error == QNetworkReply::SslHandshakeFailedError) {
        throw HandshakeError(text);
    }
    if (error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError) {
        throw SocketError(text);
    }
    if (error == QNetworkReply::ProtocolFailure || error == QNetworkReply::ProtocolUnknownError
        || error == QNetworkReply::ProtocolInvalidOperationError) {
        throw HttpProtocolError(text);
    }
    throw VpnHttpClientError(text);
}

}  // namespace tavix
