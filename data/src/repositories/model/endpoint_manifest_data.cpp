/*
 * Writes the envelope and the catalog key by key, without a field table, so the order of the set
 * calls decides the order of the keys.
 */
#include "data/src/repositories/model/endpoint_manifest_data.h"

namespace tavix {

namespace {

// An empty list gives `[]`, not null, so the key keeps its type.
OrderedJson textList(const QStringList& texts)
{
    auto list = OrderedJson::array();
    for (const auto& text : texts) {
        list.append(text);
    }
    return list;
}

}  // namespace

OrderedJson EndpointEnvelopeData::toJson() const
{
    auto json = OrderedJson::object();
    // The payload is written as held, without re-encoding: the signature covers the bytes that its
    // Base64 stands for.
    json.set(QStringLiteral("key_id"), keyId).set(QStringLiteral("payload"), payload).set(QStringLiteral("signature"), signature);
    return json;
}

OrderedJson EndpointManifestData::toJson() const
{
    auto json = OrderedJson::object();
    // `expiresAt` goes out as `expires`; the other keys carry their member's name.
    json.set(QStringLiteral("version"), version)
        .set(QStringLiteral("updated"), updated)
        .set(QStringLiteral("expires"), expiresAt)
        .set(QStringLiteral("api"), textList(api))
        .set(QStringLiteral("panel"), textList(panel))
        .set(QStringLiteral("sub"), textList(sub))
        .set(QStringLiteral("mirrors"), textList(mirrors));
    return json;
}

}  // namespace tavix
