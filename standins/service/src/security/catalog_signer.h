#pragma once
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

namespace tavix::standin {

// Ed25519 keys "main" and "reserve" for the endpoint catalog, made on first start in the data
// folder (private keys readable by the owner only) and reused afterwards.
class CatalogSigner {
public:
    explicit CatalogSigner(QString dataDir);
    ~CatalogSigner();

    void ensure();
    // Base64 of the 32-byte public key, the form clients hold as trusted keys.
    QString publicKeyBase64(const QString& keyId) const;
    // {"key_id", "payload": Base64 of the bytes, "signature": Base64 of the Ed25519 signature}
    QJsonObject envelope(const QByteArray& payload, const QString& keyId) const;
    QByteArray sign(const QByteArray& payload, const QString& keyId) const;

    static QStringList keyIds();

private:
    QString m_dataDir;
    QHash<QString, EVP_PKEY*> m_keys;
};

}  // namespace tavix::standin
