#pragma once

#include "tavix_app/app/logic/crash_report_sender.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>

namespace tavix {

// Posts envelopes over its own network manager, apart from the REST client and its logging
// interceptors; replies and failures are ignored.
class NetworkCrashReportSender final : public CrashReportSender {
public:
    explicit NetworkCrashReportSender(QList<QSslCertificate> extraCaCertificates = {});

    void send(const QUrl& endpoint, const QByteArray& authHeader, const QByteArray& envelope) override;

private:
    QNetworkAccessManager m_manager;
    QList<QSslCertificate> m_extraCaCertificates;
};

}  // namespace tavix
