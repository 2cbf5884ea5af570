/*
 * Posts crash envelopes without waiting for the outcome: send starts a request and returns, and
 * after close it does nothing.
 */
#include "tavix_app/app/logic/network_crash_report_sender.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace tavix {

NetworkCrashReportSender::NetworkCrashReportSender(QList<QSslCertificate> extraCaCertificates)
    : m_manager(std::make_unique<QNetworkAccessManager>()), m_extraCaCertificates(std::move(extraCaCertificates))
{
}

void NetworkCrashReportSender::close()
{
    // The manager owns its replies, so requests still running end with it.
    m_manager.reset();
}

void NetworkCrashReportSender::send(const QUrl& endpoint, const QByteArray& authHeader, const QByteArray& envelope)
{
    if (!m_manager) {
        return;
    }
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
    request.setRawHeader(QByteArrayLiteral("X-Sentry-Auth"), authHeader);
    request.setTransferTimeout(30000);
    if (!m_extraCaCertificates.isEmpty()) {
        // Starts from the default configuration so that the extra certificates add to the usual
        // authorities instead of replacing them.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_extraCaCertificates);
        request.setSslConfiguration(ssl);
    }
    QNetworkReply* reply = m_manager->post(request, envelope);
    // Finished is also emitted after an error or timeout, so failed replies are freed too.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

}  // namespace tavix
