#pragma once

#include "data/src/repositories/source/remote/client/base/http_transport.h"

#include <QFuture>
#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <memory>

namespace tavix {

// The production transport over QNetworkAccessManager. Redirects are not followed (a 3xx
// reaches the client as a reply), certificates are checked as usual and errors never ignored;
// extra CA certificates (a local test or demo CA) are trusted in addition to the system's.
class QtHttpTransport final : public HttpTransport {
public:
    // A request whose extra values carry this key (a positive integer) fails as soon as more
    // reply bytes than that arrived.
    static inline const QString maxResponseBytesKey = QStringLiteral("maxResponseBytes");

    explicit QtHttpTransport(QList<QSslCertificate> extraCaCertificates = {});
    ~QtHttpTransport() override;

    // Extra CA certificates from the PEM file named by TAVIX_EXTRA_CA_CERT, when it is set; the
    // ones read in the background when they were read for that file.
    static QList<QSslCertificate> extraCaCertificatesFromSetting();
    // Loads the TLS backend, initialises OpenSSL with its ciphers and reads the extra CA
    // certificates on a pool thread, once per process, so that the transports made on the event
    // loop during start-up find them ready. Await it before making the first transport.
    static QFuture<void> prepareInBackground();

    std::unique_ptr<TransportCall> start(const RequestOptions& options, TransportEvents events) override;

private:
    QNetworkAccessManager m_manager;
    std::optional<QSslConfiguration> m_ssl;
};

}  // namespace tavix
