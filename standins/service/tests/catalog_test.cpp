/*
 * Checks the signed endpoint catalog, the ping reply, the recovery code and what outlives a
 * restart. An envelope carries a Base64 payload, a signature and the id of the signing key; the
 * tests decode the payload and verify it independently with OpenSSL against the key the service
 * object reports. Changes to the catalog are made through control() and then observed by fetching
 * the envelope again from one of the three bases.
 */
#include "service_fixture.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <openssl/evp.h>

namespace tavix::standin::testing {
namespace {

// Verifies an Ed25519 signature the way a client does, with OpenSSL and the raw public key.
bool verify(const QByteArray& payload, const QByteArray& signature, const QByteArray& publicKey)
{
    // OpenSSL accepts only the 32 raw bytes of an Ed25519 key. Any other length, such as the empty
    // result for a missing key, yields null and counts as a failed verification.
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                                static_cast<size_t>(publicKey.size()));
    if (key == nullptr) {
        return false;
    }
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The digest argument stays null because Ed25519 does its own hashing, and the message has to
    // be passed in a single call. The result is compared with 1 because errors may come back as
    // negative values, which would otherwise read as true.
    const bool ok = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1
                    && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.constData()),
                                        static_cast<size_t>(signature.size()),
                                        reinterpret_cast<const unsigned char*>(payload.constData()),
                                        static_cast<size_t>(payload.size()))
                           == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok;
}

class CatalogTest : public ServiceTest {
protected:
    QJsonObject envelope(int base) { return send("GET", origin(base) + QStringLiteral("/endpoints.json")).json(); }
    // Text that is not a JSON object gives an empty object here, so a check on a field then sees
    // the default value.
    static QJsonObject payloadOf(const QJsonObject& envelope)
    {
        return QJsonDocument::fromJson(QByteArray::fromBase64(envelope.value(QStringLiteral("payload")).toString().toLatin1()))
            .object();
    }
    // The signature covers the decoded payload bytes, not the Base64 text and not JSON written out
    // again, so the bytes have to be verified exactly as received.
    bool verifies(const QJsonObject& envelope, const QString& keyId)
    {
        return verify(QByteArray::fromBase64(envelope.value(QStringLiteral("payload")).toString().toLatin1()),
                      QByteArray::fromBase64(envelope.value(QStringLiteral("signature")).toString().toLatin1()),
                      QByteArray::fromBase64(m_service->publicKey(keyId).toLatin1()));
    }
};

TEST_F(CatalogTest, EveryBaseServesTheSameSignedCatalogOfAllBases)
{
    for (int base = 0; base < 3; ++base) {
        const QJsonObject env = envelope(base);
        EXPECT_EQ(env.value(QStringLiteral("key_id")).toString(), QStringLiteral("main"));
        EXPECT_EQ(QByteArray::fromBase64(env.value(QStringLiteral("signature")).toString().toLatin1()).size(), 64);
        EXPECT_TRUE(verifies(env, QStringLiteral("main"))) << base;
        // The same envelope must fail with the other key, which shows that the check above really
        // depends on the key.
        EXPECT_FALSE(verifies(env, QStringLiteral("reserve"))) << base;

        const QJsonObject payload = payloadOf(env);
        EXPECT_GE(payload.value(QStringLiteral("version")).toInt(), 1);
        const QString expires = payload.value(QStringLiteral("expires")).toString();
        EXPECT_TRUE(expires.endsWith(QLatin1Char('Z')));
        EXPECT_GT(QDateTime::fromString(expires, Qt::ISODate), QDateTime::currentDateTimeUtc());
        QStringList api;
        for (const QJsonValue& value : payload.value(QStringLiteral("api")).toArray()) {
            api.push_back(value.toString());
        }
        // Compares the lists including their order, so the catalog has to name the bases in the
        // order the service reports them.
        EXPECT_EQ(api, m_service->origins());
        EXPECT_EQ(payload.value(QStringLiteral("mirrors")).toArray().at(2).toString(),
                  origin(2) + QStringLiteral("/endpoints.json"));
    }
    // A 32-byte key in Base64 is 44 characters with one "=".
    EXPECT_EQ(m_service->publicKey(QStringLiteral("main")).size(), 44);
}

TEST_F(CatalogTest, PingAnswersTheServiceNameOnEveryBase)
{
    for (int base = 0; base < 3; ++base) {
        const HttpResult ping = send("GET", api(QStringLiteral("/ping"), base));
        EXPECT_EQ(ping.status, 200);
        EXPECT_TRUE(ping.contentType.startsWith("application/json"));
        EXPECT_EQ(ping.json().value(QStringLiteral("service")).toString(), m_service->options().serviceName);
    }
}

TEST_F(CatalogTest, ControlChangesTheCatalogItsKeyAndItsSignature)
{
    control("POST", QStringLiteral("/catalog"),
            {{QStringLiteral("version"), 7}, {QStringLiteral("key_id"), QStringLiteral("reserve")}});
    // Read from base 1, while later checks use base 0: a change made once through control()
    // applies to the catalog whichever base serves it.
    QJsonObject env = envelope(1);
    EXPECT_EQ(env.value(QStringLiteral("key_id")).toString(), QStringLiteral("reserve"));
    EXPECT_TRUE(verifies(env, QStringLiteral("reserve")));
    EXPECT_EQ(payloadOf(env).value(QStringLiteral("version")).toInt(),
              7);

    control("POST", QStringLiteral("/catalog"), {{QStringLiteral("tamper"), true}});
    EXPECT_FALSE(verifies(envelope(0), QStringLiteral("main")));

    control("POST", QStringLiteral("/catalog"), {{QStringLiteral("raw_payload"), QStringLiteral("not json")}});
    env = envelope(0);
    // Validly signed although the content is no JSON, so a client has to cope with a bad payload
    // after a good signature. The request named no key, and main is in use again: the reserve key
    // set earlier does not carry over.
    EXPECT_TRUE(verifies(env, QStringLiteral("main")));
    EXPECT_EQ(QByteArray::fromBase64(env.value(QStringLiteral("payload")).toString().toLatin1()), "not json");
}

TEST_F(CatalogTest, RecoveryCodeCarriesTheCurrentCatalog)
{
    control("POST", QStringLiteral("/catalog"), {{QStringLiteral("version"), 9}});
    const QString code = control("GET", QStringLiteral("/recovery_code")).json().value(QStringLiteral("code")).toString();
    ASSERT_TRUE(code.startsWith(QStringLiteral("TAVIX1:"))) << code.toStdString();
    // Skips the seven characters of the prefix TAVIX1: and decodes the rest with the URL-safe
    // Base64 alphabet.
    const QByteArray zlib = QByteArray::fromBase64(code.mid(7).toLatin1(), QByteArray::Base64UrlEncoding);
    // qUncompress wants the length in front of the zlib stream; an upper bound will do.
    const QByteArray text = qUncompress(QByteArray::fromHex("00100000") + zlib);
    const QJsonObject env = QJsonDocument::fromJson(text).object();
    EXPECT_TRUE(verifies(env, QStringLiteral("main")));
    EXPECT_EQ(payloadOf(env).value(QStringLiteral("version")).toInt(),
              9);
}

TEST_F(CatalogTest, KeysAndCertificatesSurviveARestart)
{
    const QString key = m_service->publicKey(QStringLiteral("main"));
    QFile ca(m_service->caPath());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    const QByteArray caBytes = ca.readAll();
    // Takes a copy, because the service that owns the options is destroyed on the next line.
    const ServiceOptions options = m_service->options();
    // Destroys the old service before the new one is built. Assigning directly would construct the
    // second while the first still existed, with both on the same data.
    m_service.reset();
    m_service = std::make_unique<StandinService>(options);
    m_service->start();
    EXPECT_EQ(m_service->publicKey(QStringLiteral("main")), key);
    QFile again(m_service->caPath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), caBytes);
    EXPECT_FALSE(login(demoUser()).isEmpty());  // the demo data is kept, not seeded twice
    EXPECT_EQ(get(QStringLiteral("/nation")).json().value(QStringLiteral("_meta")).toObject().value(QStringLiteral("total")).toInt(),
              30);
}

}  // namespace
}  // namespace tavix::standin::testing
