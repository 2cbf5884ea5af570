/*
 * Builds a signed list of the service's addresses and serves it as plain JSON or as a compact text
 * code. Both forms come from envelope, which signs the bytes made by payload and then applies any
 * test overrides. The overrides and origins are read from the shared ServiceContext on each
 * request, so a change shows in the next reply.
 */
#include "standins/service/src/api/catalog_endpoints.h"

#include "standins/service/src/core/service_time.h"
#include "standins/service/src/security/catalog_signer.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavix::standin {

CatalogEndpoints::CatalogEndpoints(ServiceContext& context) : m_context(context) {}

void CatalogEndpoints::registerRoutes(RouteTable& routes)
{
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/ping"), this, &CatalogEndpoints::ping);
    routes.add(QStringLiteral("GET"), QStringLiteral("/endpoints.json"), this, &CatalogEndpoints::catalog);
    routes.add(QStringLiteral("GET"), QStringLiteral("/control/recovery_code"), this, &CatalogEndpoints::recoveryCode);
}

ApiReply CatalogEndpoints::ping(const ApiRequest&)
{
    return ApiReply::json(QJsonObject{{QStringLiteral("service"), m_context.options.serviceName}});
}

// Lists each origin as an API address and again as a mirror with the /endpoints.json path. The
// catalog is valid for seven days from the moment of the request, and the panel is the first
// origin.
QJsonObject CatalogEndpoints::payload() const
{
    QJsonArray api;
    QJsonArray mirrors;
    for (const QString& origin : m_context.origins) {
        api.push_back(origin);
        mirrors.push_back(origin + QStringLiteral("/endpoints.json"));
    }
    QJsonObject payload{{QStringLiteral("version"), 1},
                        {QStringLiteral("updated"), ServiceTime::nowText()},
                        {QStringLiteral("expires"), ServiceTime::daysFromNow(7)},
                        {QStringLiteral("api"), api},
                        {QStringLiteral("mirrors"), mirrors},
                        {QStringLiteral("panel"), QJsonArray{m_context.origins.value(0)}}};
    // Only these six names are copied from the overrides. Others, such as key_id, raw_payload and
    // tamper, steer envelope and must not end up in the signed content.
    for (const QString& key : {QStringLiteral("version"), QStringLiteral("updated"), QStringLiteral("expires"),
                               QStringLiteral("api"), QStringLiteral("mirrors"), QStringLiteral("panel")}) {
        if (m_context.catalogOverride.contains(key)) {
            payload.insert(key, m_context.catalogOverride.value(key));
        }
    }
    return payload;
}

// Signs the exact bytes that clients will verify. A raw_payload text replaces the whole payload,
// even if it is not valid JSON, and the field overrides then have no effect. key_id falls back to
// "main" when it is missing or not a string.
QJsonObject CatalogEndpoints::envelope() const
{
    const QJsonObject& override = m_context.catalogOverride;
    const QString keyId = override.value(QStringLiteral("key_id")).toString(QStringLiteral("main"));
    const QByteArray bytes = override.value(QStringLiteral("raw_payload")).isString()
                                 ? override.value(QStringLiteral("raw_payload")).toString().toUtf8()
                                 : QJsonDocument(payload()).toJson(QJsonDocument::Compact);
    // A key id outside the signer's keys is still announced (signed with "main"), so clients
    // can be shown a catalog that names an unknown key.
    const QString signingKey = CatalogSigner::keyIds().contains(keyId) ? keyId : QStringLiteral("main");
    QJsonObject envelope = m_context.signer.envelope(bytes, signingKey);
    // Written after signing, so the announced key may differ from the one used.
    envelope.insert(QStringLiteral("key_id"), keyId);
    // Flips one bit of the decoded signature. The result is still well-formed Base64 of the same
    // length, so a client gets as far as the signature check and fails there, not while decoding.
    if (override.value(QStringLiteral("tamper")).toBool()) {
        QByteArray signature = QByteArray::fromBase64(envelope.value(QStringLiteral("signature")).toString().toLatin1());
        signature[0] = static_cast<char>(signature[0] ^ 0x01);
        envelope.insert(QStringLiteral("signature"), QString::fromLatin1(signature.toBase64()));
    }
    return envelope;
}

ApiReply CatalogEndpoints::catalog(const ApiRequest&)
{
    ApiReply reply = ApiReply::json(envelope());
    // Caches must ask again before reusing a stored copy, so overrides and new dates are not
    // hidden by an old reply.
    reply.headers.push_back({"Cache-Control", "no-cache"});
    return reply;
}

// "TAVIX1:" and the envelope's JSON text, zlib-compressed, in unpadded Base64url: what the
// client's import decodes.
ApiReply CatalogEndpoints::recoveryCode(const ApiRequest&)
{
    // Uses the same envelope as the catalog route, so overrides, including a damaged signature,
    // show up in the code as well.
    const QByteArray text = QJsonDocument(envelope()).toJson(QJsonDocument::Compact);
    // qCompress puts the length before the zlib stream.
    const QByteArray zlib = qCompress(text, 9).mid(4);
    const QString code = QStringLiteral("TAVIX1:")
        + QString::fromLatin1(zlib.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    return ApiReply::json(QJsonObject{{QStringLiteral("code"), code}});
}

}  // namespace tavix::standin
