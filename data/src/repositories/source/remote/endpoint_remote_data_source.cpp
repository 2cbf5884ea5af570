/*
 * Checks a signed endpoint manifest and turns it into typed data, and unpacks recovery codes into
 * text. verifyNow opens the JSON envelope, decodes the payload, checks its Ed25519 signature and
 * only then parses the payload as a catalog. parseManifest then checks version, expiry and URL
 * lists. decodeRecoveryCode is a separate path that returns text without parsing or verifying it.
 */
#include "data/src/repositories/source/remote/endpoint_remote_data_source.h"

#include "data/src/repositories/source/remote/endpoint_api_service.h"
#include "shared/async/clock.h"
#include "shared/errors/format_error.h"
#include "shared/json/json_reader.h"
#include "shared/utils/formatters.h"
#include "shared/utils/text_codec.h"

#include <QJsonArray>
#include <QJsonObject>

#include <openssl/evp.h>
#include <zlib.h>

#include <cmath>
#include <memory>

namespace tavix {

namespace {

[[noreturn]] void fail(const char* text)
{
    throw FormatError(QString::fromLatin1(text));
}

// Turns JsonFormatError into FormatError, so that callers meet a single error type for malformed
// text.
QJsonValue parseJson(const QString& text)
{
    try {
        return JsonReader::parseValue(text.toUtf8());
    } catch (const JsonFormatError& error) {
        throw FormatError(error.message());
    }
}

}  // namespace

// The API service is null by default; only download and ping need it, verification does not.
EndpointRemoteDataSource::EndpointRemoteDataSource(EndpointTrustedKeys keys, const Clock& clock,
                                                   std::shared_ptr<EndpointApiService> api)
    : m_keys(std::move(keys)), m_clock(clock), m_api(std::move(api))
{
}

QCoro::Task<std::optional<QString>> EndpointRemoteDataSource::download(QUrl url)
{
    co_return co_await m_api->download(std::move(url));
}

QCoro::Task<bool> EndpointRemoteDataSource::ping(QString base, std::shared_ptr<CancelToken> token)
{
    co_return co_await m_api->ping(std::move(base), std::move(token));
}

QCoro::Task<EndpointManifestData> EndpointRemoteDataSource::verify(QString envelopeText, bool allowExpired) const
{
    // Nothing is awaited, so the whole check runs without suspending, and a failure surfaces when
    // the task is awaited.
    co_return verifyNow(envelopeText, allowExpired);
}

EndpointManifestData EndpointRemoteDataSource::verifyNow(const QString& envelopeText, bool allowExpired) const
{
    const QJsonValue envelope = parseJson(envelopeText);
    if (!envelope.isObject()) {
        fail("Invalid endpoint manifest");
    }
    const QJsonObject object = envelope.toObject();
    for (const char* key : {"payload", "key_id", "signature"}) {
        // A missing key yields an undefined value, so it fails here just like a value of the wrong
        // type.
        if (!object.value(QLatin1String(key)).isString()) {
            fail("Invalid endpoint manifest envelope");
        }
    }
    const EndpointEnvelopeData data{object.value(QLatin1String("key_id")).toString(),
                                    object.value(QLatin1String("payload")).toString(),
                                    object.value(QLatin1String("signature")).toString()};
    const QByteArray payload = decodeBase64Strict(data.payload);
    // The signature covers the decoded bytes, not the Base64 text, and these same bytes are parsed
    // below. Parsing first would let unsigned content reach parseManifest.
    verifySignature(payload, data.keyId, data.signature);

    const QJsonValue catalog = parseJson(decodeUtf8Strict(payload));
    if (!catalog.isObject()) {
        fail("Invalid endpoint manifest payload");
    }
    return parseManifest(catalog.toObject(), allowExpired);
}

void EndpointRemoteDataSource::verifySignature(const QByteArray& payload, const QString& keyId, const QString& signature) const
{
    const QString keyText = m_keys.key(keyId);
    // Empty text covers both an unknown key_id and a known one whose configured key is empty.
    if (keyText.isEmpty()) {
        fail("Invalid endpoint manifest signature metadata");
    }
    const QByteArray key = decodeBase64Strict(keyText);
    const QByteArray sig = decodeBase64Strict(signature);
    if (key.size() != 32 || sig.size() != 64) {
        fail("Invalid Ed25519 key or signature length");
    }
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                    static_cast<size_t>(key.size())),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The chain stops before the OpenSSL calls if the key or context could not be created. The
    // digest argument is null because Ed25519 does its own hashing. Only a return of exactly 1 is
    // a match; 0 and negative values both count as failure.
    const bool verified = pkey && context
        && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) == 1
        && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(sig.constData()), static_cast<size_t>(sig.size()),
                            reinterpret_cast<const unsigned char*>(payload.constData()), static_cast<size_t>(payload.size()))
            == 1;
    if (!verified) {
        fail("Invalid endpoint manifest signature");
    }
}

EndpointManifestData EndpointRemoteDataSource::parseManifest(const QJsonObject& object, bool allowExpired) const
{
    const QJsonValue version = object.value(QLatin1String("version"));
    // JSON numbers arrive as doubles, so a whole number is one that trunc leaves unchanged: 3.0
    // passes, 3.5 fails. The bound 9e15 lies below 2^53 (about 9.007e15), so the cast to qint64
    // further down is exact.
    if (!version.isDouble() || std::trunc(version.toDouble()) != version.toDouble() || version.toDouble() < 1
        || version.toDouble() > 9e15) {
        fail("Invalid endpoint manifest metadata");
    }
    const QJsonValue expires = object.value(QLatin1String("expires"));
    const auto expiresAt = expires.isString() ? parseZonedIsoDateTime(expires.toString()) : std::nullopt;
    // allowExpired waives only the comparison with the clock; a missing or unparsable date still
    // fails. Otherwise the expiry must be strictly later than now, so one equal to now is
    // rejected.
    if (!expiresAt || (!allowExpired && !(m_clock.now() < *expiresAt))) {
        fail("Missing, invalid or expired endpoint manifest expiration");
    }
    EndpointManifestData manifest;
    // API entries must be bare origins, while mirrors may carry a path and a query. An empty array
    // passes validateUrls, which is why emptiness is checked separately afterwards.
    manifest.api = validateUrls(object.value(QLatin1String("api")), true);
    manifest.mirrors = validateUrls(object.value(QLatin1String("mirrors")), false);
    if (manifest.api.isEmpty() || manifest.mirrors.isEmpty()) {
        fail("Empty endpoint URL list");
    }
    manifest.version = static_cast<qint64>(version.toDouble());
    const QJsonValue updated = object.value(QLatin1String("updated"));
    manifest.updated = updated.isString() ? updated.toString() : QString();
    manifest.expiresAt = expires.toString();
    try {
        manifest.panel = validateUrls(object.value(QLatin1String("panel")), true);
    } catch (const FormatError&) {
        manifest.panel.clear();  // an unusable panel list is dropped, not fatal
    }
    return manifest;
}

// One bad entry rejects the whole list. Accepted entries are returned as written, not normalised.
QStringList EndpointRemoteDataSource::validateUrls(const QJsonValue& value, bool originOnly)
{
    if (!value.isArray()) {
        fail("Invalid endpoint URL list");
    }
    QStringList urls;
    for (const auto& entry : value.toArray()) {
        if (!entry.isString() || !httpsUrl(entry.toString(), originOnly)) {
            fail("Expected an HTTPS endpoint");
        }
        urls << entry.toString();
    }
    return urls;
}

std::optional<QUrl> EndpointRemoteDataSource::httpsUrl(const QString& text, bool originOnly)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty()
        || !url.userInfo().isEmpty() || url.authority().contains(QLatin1Char('@')) || url.hasFragment()) {
        return std::nullopt;
    }
    // An empty path or "/" still counts as an origin; "/v1" or any query does not.
    if (originOnly && (url.hasQuery() || !(url.path().isEmpty() || url.path() == QLatin1String("/")))) {
        return std::nullopt;
    }
    return url;
}

QString EndpointRemoteDataSource::originOf(const QUrl& url)
{
    QString origin = url.scheme().toLower() + QStringLiteral("://") + url.host(QUrl::FullyEncoded);
    if (url.port() != -1 && url.port() != 443) {
        origin += QLatin1Char(':') + QString::number(url.port());
    }
    return origin;
}

QByteArray EndpointRemoteDataSource::inflateLimited(const QByteArray& compressed, qsizetype limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        throw FormatError(QStringLiteral("Invalid zlib data"));
    }
    // Set up only after inflateInit has succeeded, so inflateEnd runs on each later exit,
    // including the throws in the loop.
    std::unique_ptr<z_stream, decltype(&inflateEnd)> guard(&stream, &inflateEnd);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());

    QByteArray output;
    char chunk[16384];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        // Output space is fresh in each pass, so with no input left this status means the stream
        // stopped before its end.
        if (status == Z_BUF_ERROR && stream.avail_in == 0) {
            throw FormatError(QStringLiteral("Truncated zlib data"));
        }
        if (status != Z_OK && status != Z_STREAM_END) {
            throw FormatError(QStringLiteral("Invalid zlib data"));
        }
        const qsizetype produced = static_cast<qsizetype>(sizeof chunk - stream.avail_out);
        // Checked before the append, so output never grows past limit. With 65536, four full
        // chunks of 16384 fit, and a fifth that yields even one byte throws.
        if (output.size() + produced > limit) {
            fail("Endpoint manifest exceeds size limit");
        }
        output.append(chunk, produced);
    }
    // Bytes after the end of the stream stay in avail_in, so extra data is rejected and not
    // silently ignored.
    if (stream.avail_in != 0) {
        throw FormatError(QStringLiteral("Trailing data after zlib stream"));
    }
    return output;
}

QString EndpointRemoteDataSource::decodeRecoveryCode(const QString& code)
{
    const QString trimmed = code.trimmed();
    if (!trimmed.startsWith(recoveryCodePrefix) || trimmed.size() > maxRecoveryCodeLength) {
        fail("Invalid endpoint recovery code");
    }
    const QByteArray compressed =
        decodeBase64Strict(trimmed.mid(recoveryCodePrefix.size()), QByteArray::Base64UrlEncoding);
    // The length limit does not ensure this: the 98297 characters allowed after the prefix can
    // decode to about 73700 bytes, above the 65536 allowed here.
    if (compressed.size() > maxManifestBytes) {
        fail("Recovery code exceeds size limit");
    }
    return decodeUtf8Strict(inflateLimited(compressed, maxManifestBytes));
}

}  // namespace tavix
