#pragma once

#include "tavix_app/app/logic/crash_report_sender.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>

#include <memory>

namespace tavix {

// Posts envelopes over its own network manager, apart from the REST client and its logging
// interceptors; replies and failures are ignored.
class NetworkCrashReportSender final : public CrashReportSender {
public:
    explicit NetworkCrashReportSender(QList<QSslCertificate> extraCaCertificates = {});

    void send(const QUrl& endpoint, const QByteArray& authHeader, const QByteArray& envelope) override;
    // Drops the envelopes in flight and sends none from now on; the network manager (and its
    // thread) goes now, whoever still holds the sender: the session's end.
    void close();

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;  // none once closed
    QList<QSslCertificate> m_extraCaCertificates;
};

}  // namespace tavix
