/*
 * Checks the verification of signed endpoint catalogs, the HTTPS address rules and the unpacking
 * of recovery codes, without downloading anything. CatalogSigner produces the envelopes and codes,
 * and verifyNow() or decodeRecoveryCode() either returns the content or throws a FormatError.
 * Tests compare the exact error text, since it shows which check refused the input. Verification
 * depends on the registered keys and on the fake clock; the address and code checks are static and
 * need neither.
 */
#include "data/src/repositories/source/remote/endpoint_remote_data_source.h"

#include "data/testing/catalog_signer.h"
#include "shared/errors/format_error.h"
#include "shared/testing/support/fake_timer_service.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

using testing::CatalogSigner;

// The fake clock starts at 2026-01-01T00:00Z.
const QString future = QStringLiteral("2027-01-01T00:00:00Z");
// One second before the clock's start, the latest whole second that has already expired.
const QString past = QStringLiteral("2025-12-31T23:59:59Z");

// Registers two signers under different key ids, so a wrong key can be told apart from an unknown
// id. The signers and the clock are declared before source because its initializer uses them.
class EndpointVerifyTest : public ::testing::Test {
protected:
    EndpointVerifyTest()
        : source(EndpointTrustedKeys({{QStringLiteral("main"), signer.publicKeyBase64()},
                                      {QStringLiteral("reserve"), reserve.publicKeyBase64()}}),
                 clock)
    {
    }

    // Turns the outcome into text. An envelope that is wrongly accepted then shows up as a plain
    // mismatch with "(accepted)", and exceptions other than FormatError still reach the test
    // framework.
    QString errorOf(const QString& envelope, bool allowExpired = false) const
    {
        try {
            source.verifyNow(envelope, allowExpired);
        } catch (const FormatError& error) {
            return error.message();
        }
        return QStringLiteral("(accepted)");
    }

    CatalogSigner signer;
    CatalogSigner reserve;
    tavix::testing::FakeTimerService clock;
    EndpointRemoteDataSource source;
};

TEST_F(EndpointVerifyTest, AcceptsASignedCatalogUnderEitherKey)
{
    // The expiry has an offset: 03:00 at +03:00 is midnight UTC on 2027-01-01, a year after the
    // clock's start.
    const QByteArray payload = CatalogSigner::payload(
        3, QStringLiteral("2027-01-01T03:00:00+03:00"), QStringLiteral(R"(["https://api1.example.net", "https://api2.example.net/"])"),
        QStringLiteral(R"("panel":["https://panel.example.net"],"sub":["https://ignored.example"])"));
    const auto manifest = source.verifyNow(signer.envelope(payload), false);
    EXPECT_EQ(manifest.version, 3);
    // The entries keep their written form, including the trailing slash of the second one.
    EXPECT_EQ(manifest.api, (QStringList{QStringLiteral("https://api1.example.net"), QStringLiteral("https://api2.example.net/")}));
    EXPECT_EQ(manifest.mirrors, QStringList{QStringLiteral("https://mirror.example.net/endpoints.json")});
    EXPECT_EQ(manifest.panel, QStringList{QStringLiteral("https://panel.example.net")});
    // The payload does contain a sub list, but its entry is not taken over, and it does not cause
    // a refusal either.
    EXPECT_TRUE(manifest.sub.isEmpty());
    EXPECT_EQ(manifest.updated, QStringLiteral("2026-01-01"));
    // The same payload under the second key gives an equal manifest, so the result does not depend
    // on which key signed it.
    EXPECT_EQ(source.verifyNow(reserve.envelope(payload, QStringLiteral("reserve")), false), manifest);
}

TEST_F(EndpointVerifyTest, RefusesEachBrokenEnvelopeWithItsText)
{
    // A valid payload and its signature, reused below so that a row can replace one part and leave
    // the rest intact.
    const QByteArray good = CatalogSigner::payload(1, future);
    const QString goodPayload = QString::fromLatin1(good.toBase64());
    const QString goodSignature = QString::fromLatin1(signer.sign(good).toBase64());
    // Well formed in itself, but combined below with the signature made for version 1.
    const QByteArray tampered = CatalogSigner::payload(2, future);
    struct Case {
        QString envelope;
        QString error;
    };
    // From the outside in: envelope, key id, signature, then the signed content. AAAA is valid
    // Base64 but gives three bytes where an Ed25519 signature has 64. The reserve signer's
    // envelope labelled main fails because the key is chosen by its id. A version must be a whole
    // JSON number of at least 1, so 0, 1.5 and the string "2" are refused. An expiry needs both a
    // time and a zone. API entries must be bare HTTPS origins, without path, query or user name,
    // and one bad entry rejects the catalog.
    const Case cases[] = {
        {QStringLiteral("[1]"), QStringLiteral("Invalid endpoint manifest")},
        {QStringLiteral(R"({"key_id":"main","payload":1,"signature":"x"})"), QStringLiteral("Invalid endpoint manifest envelope")},
        {QStringLiteral(R"({"key_id":"main","signature":"x"})"), QStringLiteral("Invalid endpoint manifest envelope")},
        {signer.envelope(good, QStringLiteral("other")), QStringLiteral("Invalid endpoint manifest signature metadata")},
        {QStringLiteral(R"({"key_id":"main","payload":"%1","signature":"%2"})").arg(goodPayload, QStringLiteral("AAAA")),
         QStringLiteral("Invalid Ed25519 key or signature length")},
        {QStringLiteral(R"({"key_id":"main","payload":"%1","signature":"%2"})")
             .arg(QString::fromLatin1(tampered.toBase64()), goodSignature),
         QStringLiteral("Invalid endpoint manifest signature")},
        {reserve.envelope(good, QStringLiteral("main")), QStringLiteral("Invalid endpoint manifest signature")},
        {signer.envelope("[1,2]"), QStringLiteral("Invalid endpoint manifest payload")},
        {signer.envelope(CatalogSigner::payload(0, future)), QStringLiteral("Invalid endpoint manifest metadata")},
        {signer.envelope(R"({"version":1.5,"expires":"2027-01-01T00:00:00Z","api":["https://a.example"],"mirrors":["https://m.example/e.json"]})"),
         QStringLiteral("Invalid endpoint manifest metadata")},
        {signer.envelope(R"({"version":"2","expires":"2027-01-01T00:00:00Z","api":["https://a.example"],"mirrors":["https://m.example/e.json"]})"),
         QStringLiteral("Invalid endpoint manifest metadata")},
        {signer.envelope(CatalogSigner::payload(1, QStringLiteral("2027-01-01T00:00:00"))),
         QStringLiteral("Missing, invalid or expired endpoint manifest expiration")},
        {signer.envelope(CatalogSigner::payload(1, QStringLiteral("2027-01-01"))),
         QStringLiteral("Missing, invalid or expired endpoint manifest expiration")},
        {signer.envelope(CatalogSigner::payload(1, past)), QStringLiteral("Missing, invalid or expired endpoint manifest expiration")},
        {signer.envelope(CatalogSigner::payload(1, future, QStringLiteral(R"("https://a.example")"))),
         QStringLiteral("Invalid endpoint URL list")},
        {signer.envelope(CatalogSigner::payload(1, future, QStringLiteral(R"(["https://a.example/v1"])"))),
         QStringLiteral("Expected an HTTPS endpoint")},
        {signer.envelope(CatalogSigner::payload(1, future, QStringLiteral(R"(["https://a.example?x=1"])"))),
         QStringLiteral("Expected an HTTPS endpoint")},
        {signer.envelope(CatalogSigner::payload(1, future, QStringLiteral(R"(["http://a.example"])"))),
         QStringLiteral("Expected an HTTPS endpoint")},
        {signer.envelope(CatalogSigner::payload(1, future, QStringLiteral(R"(["https://user@a.example"])"))),
         QStringLiteral("Expected an HTTPS endpoint")},
        {signer.envelope(CatalogSigner::payload(1, future, QStringLiteral(R"([7])"))), QStringLiteral("Expected an HTTPS endpoint")},
        {signer.envelope(CatalogSigner::payload(1, future, QStringLiteral("[]"))), QStringLiteral("Empty endpoint URL list")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf(c.envelope), c.error) << c.envelope.left(120).toStdString();
    }
}

TEST_F(EndpointVerifyTest, ExpiredCatalogsLoadOnlyWhenAllowed)
{
    // The same signed text goes through both calls, so the flag is the sole difference between
    // refusal and acceptance.
    const QString envelope = signer.envelope(CatalogSigner::payload(4, past));
    EXPECT_EQ(errorOf(envelope), QStringLiteral("Missing, invalid or expired endpoint manifest expiration"));
    EXPECT_EQ(source.verifyNow(envelope, true).version, 4);
}

TEST_F(EndpointVerifyTest, APanelWithAPathIsDroppedWithoutRejectingTheCatalog)
{
    // Panel entries are treated more leniently than API entries: a path in an API entry rejects
    // the whole catalog, here it costs just the panel entry.
    const auto manifest = source.verifyNow(
        signer.envelope(CatalogSigner::payload(1, future, QStringLiteral(R"(["https://a.example"])"),
                                               QStringLiteral(R"("panel":["https://panel.example/login"])"))),
        false);
    EXPECT_TRUE(manifest.panel.isEmpty());
}

TEST(EndpointHttpsUrl, ChecksSchemeHostUserInfoFragmentAndOriginShape)
{
    struct Case {
        const char* text;
        bool url;
        bool origin;
    };
    const Case cases[] = {
        {"https://a.example", true, true},
        {"HTTPS://a.example/", true, true},
        {"https://a.example:8443", true, true},
        {"https://a.example/path?q=1", true, false},
        {"https://a.example/#frag", false, false},
        {"https://u:p@a.example", false, false},
        {"http://a.example", false, false},
        {"https:///path", false, false},
        {"not a url", false, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(EndpointRemoteDataSource::httpsUrl(text, false).has_value(), c.url) << c.text;
        EXPECT_EQ(EndpointRemoteDataSource::httpsUrl(text, true).has_value(), c.origin) << c.text;
    }
}

// Counterpart of errorOf() for recovery codes: returns the error text, or "(decoded)" if the code
// was accepted.
QString decodeError(const QString& code)
{
    try {
        EndpointRemoteDataSource::decodeRecoveryCode(code);
    } catch (const FormatError& error) {
        return error.message();
    }
    return QStringLiteral("(decoded)");
}

TEST(EndpointRecoveryCode, DecodesTrimmedCodesWithOrWithoutPadding)
{
    const QString envelope = QStringLiteral(R"({"key_id":"main","payload":"e30=","signature":"x"})");
    const QString code = CatalogSigner::recoveryCode(envelope);
    EXPECT_EQ(EndpointRemoteDataSource::decodeRecoveryCode(code), envelope);
    // Codes are pasted by hand or copied from messages, so surrounding spaces and line breaks are
    // ignored.
    EXPECT_EQ(EndpointRemoteDataSource::decodeRecoveryCode(QStringLiteral(" \n") + code + QStringLiteral("\r\n ")), envelope);
    // Built by hand because this Base64 option keeps the trailing = signs wherever the length
    // calls for them. Both forms must give the same envelope.
    const QString padded = QStringLiteral("TAVIX1:")
        + QString::fromLatin1(CatalogSigner::zlibCompress(envelope.toUtf8()).toBase64(QByteArray::Base64UrlEncoding));
    EXPECT_EQ(EndpointRemoteDataSource::decodeRecoveryCode(padded), envelope);
}

TEST(EndpointRecoveryCode, RefusesBadPrefixLengthBase64AndZlib)
{
    const QString code = CatalogSigner::recoveryCode(QStringLiteral("{}"));
    // Only the prefix is changed to lower case, which shows that it is compared exactly.
    EXPECT_EQ(decodeError(QStringLiteral("tavix1:") + code.mid(7)), QStringLiteral("Invalid endpoint recovery code"));
    // The cap includes the prefix: 7 + 98298 = 98305 characters is one too many, while the 98297
    // used below give exactly 98304.
    EXPECT_EQ(decodeError(QStringLiteral("TAVIX1:") + QString(98298, QLatin1Char('A'))), QStringLiteral("Invalid endpoint recovery code"));
    // At exactly the length cap the length check passes; what it holds is then too big.
    EXPECT_EQ(decodeError(QStringLiteral("TAVIX1:") + QString(98297, QLatin1Char('A'))), QStringLiteral("Recovery code exceeds size limit"));
    EXPECT_EQ(decodeError(QStringLiteral("TAVIX1:not*base64")), QStringLiteral("Invalid Base64"));
    // Correct Base64 whose content is not a zlib stream, so the failure comes one step later than
    // in the line above.
    EXPECT_EQ(decodeError(QStringLiteral("TAVIX1:") + QString::fromLatin1(QByteArray("plain text").toBase64(QByteArray::Base64UrlEncoding))),
              QStringLiteral("Invalid zlib data"));
    // Cutting three bytes off the end leaves a stream that starts correctly but never finishes. It
    // gets its own error, distinct from data that is not zlib at all.
    const QByteArray compressed = CatalogSigner::zlibCompress("{\"a\":1}");
    EXPECT_EQ(decodeError(QStringLiteral("TAVIX1:") + QString::fromLatin1(compressed.left(compressed.size() - 3).toBase64(QByteArray::Base64UrlEncoding))),
              QStringLiteral("Truncated zlib data"));
}

TEST(EndpointRecoveryCode, InflatedSizeIsCappedAtExactly65536Bytes)
{
    // A repeated letter compresses to a very short code, so the limit on the code's length plays
    // no part and the inflated size alone decides.
    const QByteArray atCap(65536, 'a');
    const QString ok = QStringLiteral("TAVIX1:")
        + QString::fromLatin1(CatalogSigner::zlibCompress(atCap).toBase64(QByteArray::Base64UrlEncoding));
    EXPECT_EQ(EndpointRemoteDataSource::decodeRecoveryCode(ok).size(), 65536);
    // One byte more, 65537 in total, is refused.
    const QString over = QStringLiteral("TAVIX1:")
        + QString::fromLatin1(CatalogSigner::zlibCompress(atCap + 'a').toBase64(QByteArray::Base64UrlEncoding));
    EXPECT_EQ(decodeError(over), QStringLiteral("Endpoint manifest exceeds size limit"));
}

TEST(EndpointRecoveryCode, AZipBombStopsAtTheCap)
{
    // 50 MiB of zero bytes, 800 times the permitted inflated size.
    const QByteArray bomb = CatalogSigner::zlibCompress(QByteArray(50 * 1024 * 1024, '\0'));
    // Makes sure the compressed data is itself small. Otherwise the refusal could come from the
    // size check on the code and prove nothing about inflating.
    ASSERT_LT(bomb.size(), 65536);
    const QString code = QStringLiteral("TAVIX1:") + QString::fromLatin1(bomb.toBase64(QByteArray::Base64UrlEncoding));
    EXPECT_EQ(decodeError(code), QStringLiteral("Endpoint manifest exceeds size limit"));
}

TEST(EndpointRecoveryCode, MalformedUtf8IsRefused)
{
    // The bytes ff and fe never occur in UTF-8. The prefix, Base64 and zlib layers are intact, so
    // the error must come from the text conversion after inflating.
    const QString code = QStringLiteral("TAVIX1:")
        + QString::fromLatin1(CatalogSigner::zlibCompress("\xff\xfe{}").toBase64(QByteArray::Base64UrlEncoding));
    EXPECT_EQ(decodeError(code), QStringLiteral("Malformed UTF-8"));
}

}  // namespace
}  // namespace tavix
