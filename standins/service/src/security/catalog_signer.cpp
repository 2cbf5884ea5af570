/*
 * Holds one Ed25519 key for each id in keyIds() and signs payloads with them. ensure() has to run
 * first: it loads each key from a PEM file in the data directory, or creates and stores it, so
 * that keys outlast a restart. publicKeyBase64() and sign() look a key up by id and throw when it
 * is not loaded; envelope() joins payload and signature in one JSON object. m_keys owns the
 * OpenSSL keys until the destructor frees them.
 */
#include "standins/service/src/security/catalog_signer.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <stdexcept>

namespace tavix::standin {

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        throw std::runtime_error(std::string("catalog key: ") + what);
    }
}

}  // namespace

CatalogSigner::CatalogSigner(QString dataDir) : m_dataDir(std::move(dataDir)) {}

CatalogSigner::~CatalogSigner()
{
    // as_const keeps the loop from detaching the shared Qt container.
    for (EVP_PKEY* key : std::as_const(m_keys)) {
        EVP_PKEY_free(key);
    }
}

QStringList CatalogSigner::keyIds()
{
    return {QStringLiteral("main"), QStringLiteral("reserve")};
}

void CatalogSigner::ensure()
{
    for (const QString& id : keyIds()) {
        // Lets ensure() run again: a second insert would replace the pointer and leak the loaded
        // key.
        if (m_keys.contains(id)) {
            continue;
        }
        const QString path = m_dataDir + QStringLiteral("/catalog-") + id + QStringLiteral(".key");
        EVP_PKEY* key = nullptr;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            // The BIO reads straight from bytes without a copy, so bytes must outlive it.
            BIO* bio = BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size()));
            key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
            BIO_free(bio);
            // Other key types are refused because the sizes of 32 and 64 bytes used below hold for
            // Ed25519.
            check(key != nullptr && EVP_PKEY_is_a(key, "ED25519"), "unreadable key file");
        } else {
            key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
            check(key != nullptr, "generation");
            BIO* bio = BIO_new(BIO_s_mem());
            check(PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "PEM");
            char* data = nullptr;
            // data points into the BIO's own memory, so the BIO is freed only after the write.
            const long size = BIO_get_mem_data(bio, &data);
            QSaveFile out(path);
            check(out.open(QIODevice::WriteOnly), "open for writing");
            // The PEM carries no passphrase, so access is narrowed to the owner before the key is
            // written.
            out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            out.write(data, size);
            BIO_free(bio);
            // QSaveFile puts the file in place only on commit, so an interrupted run leaves no
            // half-written key. commit() also fails after an earlier write error.
            check(out.commit(), "write");
        }
        m_keys.insert(id, key);
    }
}

QString CatalogSigner::publicKeyBase64(const QString& keyId) const
{
    EVP_PKEY* key = m_keys.value(keyId);
    check(key != nullptr, "unknown key id");
    QByteArray raw(32, '\0');
    size_t size = static_cast<size_t>(raw.size());
    check(EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &size) == 1 && size == 32,
          "public key");
    return QString::fromLatin1(raw.toBase64());
}

QByteArray CatalogSigner::sign(const QByteArray& payload, const QString& keyId) const
{
    EVP_PKEY* key = m_keys.value(keyId);
    check(key != nullptr, "unknown key id");
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    QByteArray signature(64, '\0');
    size_t size = static_cast<size_t>(signature.size());
    // Ed25519 does its own hashing, so the digest is null and the whole payload goes into one
    // call.
    const bool ok = EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key) == 1
                    && EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                                      reinterpret_cast<const unsigned char*>(payload.constData()),
                                      static_cast<size_t>(payload.size()))
                           == 1;
    // Freed before the check, so that a throw does not leak the context.
    EVP_MD_CTX_free(ctx);
    check(ok && size == 64, "signing");
    return signature;
}

QJsonObject CatalogSigner::envelope(const QByteArray& payload, const QString& keyId) const
{
    // The signature covers the raw payload bytes, so a verifier has to decode the base64 first.
    return {{QStringLiteral("key_id"), keyId},
            {QStringLiteral("payload"), QString::fromLatin1(payload.toBase64())},
            {QStringLiteral("signature"), QString::fromLatin1(sign(payload, keyId).toBase64())}};
}

}  // namespace tavix::standin
