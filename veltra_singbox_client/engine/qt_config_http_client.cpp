/*
 * Downloads a document as a coroutine with a time limit. The reply's finished signal is the only
 * thing waited for, since the timer ends the request by aborting it. A reply with an HTTP status
 * is returned whatever that status is; without one, the network error decides which exception is
 * thrown.
 */
#include "veltra_singbox_client/engine/qt_config_http_client.h"

#include "shared/async/completion.h"
#include "shared/async/timer_service.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"

#include <QNetworkReply>

namespace tavix {

QCoro::Task<ConfigHttpResponse> QtConfigHttpClient::get(QUrl url, std::chrono::milliseconds limit)
{
    // Deletion is deferred because the coroutine may resume inside the reply's own finished
    // signal, where the sender must not be destroyed.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(m_network.get(QNetworkRequest(url)),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
    Completion<> finished;
    QObject::connect(reply.get(), &QNetworkReply::finished, reply.get(), [finished]() mutable { finished.complete(); });
    bool timedOut = false;
    TimerHandle timer = m_timers->singleShot(limit, [&timedOut, raw = reply.get()] {
        // Set before the abort, which itself emits finished and so may resume the wait below.
        timedOut = true;
        raw->abort();
    });
    co_await finished;
    timer.cancel();
    if (timedOut) {
        throw VpnTimeoutError(QStringLiteral("config download timed out after %1 ms").arg(limit.count()));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Tested before the error, because Qt also reports a 404 as a network error; here it is
    // returned as a response.
    if (status.isValid()) {
        co_return ConfigHttpResponse{status.toInt(), reply->rawHeader("Content-Type"),
                                     reply->readAll()};
    }
    const QNetworkReply::NetworkError error = reply->error();
    const QString text = reply->errorString();
    if (error == QNetworkReply::SslHandshakeFailedError) {
        throw HandshakeError(text);
    }
    // The handshake error's value lies inside this range too, so it has to be tested first.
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
