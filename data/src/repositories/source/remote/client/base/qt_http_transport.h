#pragma once

#include "data/src/repositories/source/remote/client/base/http_transport.h"

#include <QFuture>
#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <memory>
#include <optional>

namespace tavix {

namespace detail {
struct OpenTransportCalls;
}

// The production transport over QNetworkAccessManager. Redirects are not followed (a 3xx
// reaches the client as a reply), certificates are checked as usual and errors never ignored;
// extra CA certificates (a local test or demo CA) are trusted in addition to the system's.
class QtHttpTransport final : public HttpTransport {
public:
    // A request whose extra values carry this key (a positive integer) fails as soon as more
    // reply bytes than that arrived.
    static inline const QString maxResponseBytesKey = QStringLiteral("maxResponseBytes");

    explicit QtHttpTransport(QList<QSslCertificate> extraCaCertificates = {});
    // Trusts the extra CA certificates `extraCaCertificates` brings: a request started before
    // they are read leaves once they are (the start-up's first requests need not wait for TLS).
    explicit QtHttpTransport(QFuture<QList<QSslCertificate>> extraCaCertificates);
    ~QtHttpTransport() override;

    // The transport of the program: trusts the extra CA certificates of the setting, read in the
    // background (prepareInBackground).
    static std::shared_ptr<QtHttpTransport> fromSetting();
    // Extra CA certificates from the PEM file named by TAVIX_EXTRA_CA_CERT, when it is set; the
    // ones read in the background when they were read for that file.
    static QList<QSslCertificate> extraCaCertificatesFromSetting();
    // Loads the TLS backend, initialises OpenSSL with its ciphers and reads the extra CA
    // certificates of the setting on a pool thread, once per file, so that the event loop never
    // does it. Started at the program's entry.
    static QFuture<void> prepareInBackground();
    // The default TLS configuration with the extra CA certificates added; none without any.
    static std::optional<QSslConfiguration> trusting(const QList<QSslCertificate>& extraCaCertificates);

    std::unique_ptr<TransportCall> start(const RequestOptions& options, TransportEvents events) override;
    // Destroys the network manager too, which joins its thread: a manager left to the end of the
    // process would close its TLS sockets there after Qt's own statics are gone.
    void close() override;

private:
    std::unique_ptr<TransportCall> startNow(const RequestOptions& options, TransportEvents events);

    std::unique_ptr<QNetworkAccessManager> m_manager;  // none once closed
    std::shared_ptr<detail::OpenTransportCalls> m_open;  // the calls in flight, which close() ends
    std::optional<QSslConfiguration> m_ssl;
    std::optional<QFuture<QList<QSslCertificate>>> m_pendingCertificates;  // until taken into m_ssl
};

}  // namespace tavix
