#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace tavix::testing {

// Signs endpoint catalogs with an Ed25519 key made for the test, so tests use real signatures.
class CatalogSigner {
public:
    CatalogSigner();
    ~CatalogSigner();
    CatalogSigner(const CatalogSigner&) = delete;
    CatalogSigner& operator=(const CatalogSigner&) = delete;

    // Base64 of the 32-byte public key.
    QString publicKeyBase64() const;
    QByteArray sign(const QByteArray& payload) const;

    // The envelope text for a catalog JSON payload, signed under `keyId`.
    QString envelope(const QByteArray& payload, const QString& keyId = QStringLiteral("main")) const;

    // A payload with the given version, expiry and API origins (mirrors and panel fixed).
    static QByteArray payload(qint64 version, const QString& expires,
                              const QString& api = QStringLiteral("[\"https://api1.example.net\"]"),
                              const QString& extra = {});

    // "TAVIX1:" + Base64url(zlib(text)).
    static QString recoveryCode(const QString& envelopeText);
    static QByteArray zlibCompress(const QByteArray& bytes);

private:
    struct Key;
    std::unique_ptr<Key> m_key;
};

}  // namespace tavix::testing
