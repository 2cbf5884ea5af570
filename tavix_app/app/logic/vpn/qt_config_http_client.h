#pragma once

#include "tavix_app/app/logic/vpn/engine_seams.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <optional>

namespace tavix {

class TimerService;

// The configuration download over QNetworkAccessManager, with its limit on the TimerService.
// Trusts the same extra CA certificates as the REST transport (a local test or demo CA).
class QtConfigHttpClient final : public ConfigHttpClient {
public:
    // Trusts the setting's extra CA certificates, read in the background before the first download.
    explicit QtConfigHttpClient(TimerService& timers);
    QtConfigHttpClient(TimerService& timers, const QList<QSslCertificate>& extraCaCertificates);
    QCoro::Task<ConfigHttpResponse> get(QUrl url, std::chrono::milliseconds limit) override;

private:
    TimerService* m_timers;
    QNetworkAccessManager m_network;
    std::optional<QSslConfiguration> m_ssl;
    bool m_sslFromSetting = false;  // until the setting's certificates are taken into m_ssl
};

}  // namespace tavix
