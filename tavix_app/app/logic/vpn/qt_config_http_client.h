#pragma once

#include "tavix_app/app/logic/vpn/engine_seams.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <memory>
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
    // Ends the downloads in flight as abandoned, fails later ones at once and lets the network
    // manager (and its thread) go now, whoever still holds the client: the session's end.
    void close();

private:
    TimerService* m_timers;
    std::unique_ptr<QNetworkAccessManager> m_network;  // none once closed
    std::optional<QSslConfiguration> m_ssl;
    bool m_sslFromSetting = false;  // until the setting's certificates are taken into m_ssl
};

}  // namespace tavix
