/*
 * Produces signed catalog fixtures: payload() builds the JSON, envelope() signs it and wraps it
 * with its key id, and recoveryCode() packs the envelope text into a short code. The key pair is
 * generated in the constructor, so a signature verifies only against publicKeyBase64() of the same
 * object. The static helpers need no key.
 */
#include "data/testing/catalog_signer.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <stdexcept>

namespace tavix::testing {

// Holds the OpenSSL handle so that the header needs no OpenSSL types. EVP_PKEY_free accepts null,
// so the destructor also works when the constructor throws before a key exists.
struct CatalogSigner::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

CatalogSigner::CatalogSigner() : m_key(std::make_unique<Key>())
{
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (!context || EVP_PKEY_keygen_init(context) != 1 || EVP_PKEY_keygen(context, &m_key->pkey) != 1) {
        // Freeing null is allowed, so one branch serves all three failures; the throw would
        // otherwise leak the context.
        EVP_PKEY_CTX_free(context);
        throw std::runtime_error("Ed25519 key generation failed");
    }
    EVP_PKEY_CTX_free(context);
}

// Defaulted here because unique_ptr can delete Key only where the type is complete.
CatalogSigner::~CatalogSigner() = default;

QString CatalogSigner::publicKeyBase64() const
{
    unsigned char raw[32];
    size_t size = sizeof raw;
    EVP_PKEY_get_raw_public_key(m_key->pkey, raw, &size);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(size)).toBase64());
}

QByteArray CatalogSigner::sign(const QByteArray& payload) const
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned char signature[64];
    size_t size = sizeof signature;
    // The digest is null because Ed25519 does its own hashing; it also needs the one-shot
    // EVP_DigestSign rather than update and final.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key->pkey);
    EVP_DigestSign(context, signature, &size, reinterpret_cast<const unsigned char*>(payload.constData()),
                   static_cast<size_t>(payload.size()));
    EVP_MD_CTX_free(context);
    return QByteArray(reinterpret_cast<const char*>(signature), static_cast<qsizetype>(size));
}

QString CatalogSigner::envelope(const QByteArray& payload, const QString& keyId) const
{
    // The three-argument arg() substitutes in one pass, so a percent sign in keyId is not expanded
    // again.
    return QStringLiteral(R"({"key_id":"%1","payload":"%2","signature":"%3"})")
        .arg(keyId, QString::fromLatin1(payload.toBase64()), QString::fromLatin1(sign(payload).toBase64()));
}

QByteArray CatalogSigner::payload(qint64 version, const QString& expires, const QString& api, const QString& extra)
{
    // `api` is inserted as raw JSON, and `extra` as raw members without a leading comma: "a":1
    // becomes ,"a":1 before the closing brace.
    return QStringLiteral(R"({"version":%1,"expires":"%2","updated":"2026-01-01","api":%3,)"
                          R"("mirrors":["https://mirror.example.net/endpoints.json"]%4})")
        .arg(version)
        .arg(expires, api, extra.isEmpty() ? QString() : QStringLiteral(",") + extra)
        .toUtf8();
}

QByteArray CatalogSigner::zlibCompress(const QByteArray& bytes)
{
    // compressBound gives the worst-case size; compress2 then overwrites `size` with the bytes
    // really written, which the truncate below relies on.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
              static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    out.truncate(static_cast<qsizetype>(size));
    return out;
}

QString CatalogSigner::recoveryCode(const QString& envelopeText)
{
    return QStringLiteral("TAVIX1:")
        + QString::fromLatin1(zlibCompress(envelopeText.toUtf8()).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace tavix::testing
