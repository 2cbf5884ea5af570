#pragma once

#include "data/src/repositories/model/endpoint_manifest_data.h"
#include "data/src/repositories/source/remote/endpoint_trusted_keys.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace tavix {

class CancelToken;
class Clock;
class EndpointApiService;

// Verifies and parses catalog envelopes, checks URLs and decodes recovery codes.
// Every failure is a FormatError with one of the catalog's fixed texts.
class EndpointRemoteDataSource {
public:
    static constexpr qsizetype maxManifestBytes = 65536;
    static constexpr qsizetype maxRecoveryCodeLength = 98304;
    static inline const QString recoveryCodePrefix = QStringLiteral("TAVIX1:");

    EndpointRemoteDataSource(EndpointTrustedKeys keys, const Clock& clock, std::shared_ptr<EndpointApiService> api = nullptr);
    virtual ~EndpointRemoteDataSource() = default;

    virtual QCoro::Task<std::optional<QString>> download(QUrl url);
    virtual QCoro::Task<bool> ping(QString base, std::shared_ptr<CancelToken> token);

    const EndpointTrustedKeys& trustedKeys() const { return m_keys; }

    QCoro::Task<EndpointManifestData> verify(QString envelopeText, bool allowExpired) const;
    // The synchronous core of verify.
    EndpointManifestData verifyNow(const QString& envelopeText, bool allowExpired) const;

    static QString decodeRecoveryCode(const QString& code);
    static std::optional<QUrl> httpsUrl(const QString& text, bool originOnly);
    // "scheme://host[:port]" of a URL, the port only when it is not the default one.
    static QString originOf(const QUrl& url);

    // zlib inflate (RFC 1950) that stops with "Endpoint manifest exceeds size limit" once the
    // output would pass the cap, so a small code cannot expand without bound.
    static QByteArray inflateLimited(const QByteArray& compressed, qsizetype limit);

private:
    void verifySignature(const QByteArray& payload, const QString& keyId, const QString& signature) const;
    EndpointManifestData parseManifest(const QJsonObject& object, bool allowExpired) const;
    static QStringList validateUrls(const QJsonValue& value, bool originOnly);

    EndpointTrustedKeys m_keys;
    const Clock& m_clock;
    std::shared_ptr<EndpointApiService> m_api;
};

}  // namespace tavix
