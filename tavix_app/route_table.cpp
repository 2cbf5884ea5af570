/*
 * Reads untyped extras by their exact stored type, without converting, so a mismatch gives the
 * default.
 */
#include "tavix_app/route_table.h"

namespace tavix::extras {

QVariantMap asMap(const QVariant& extra)
{
    if (extra.typeId() == QMetaType::QVariantMap) {
        return extra.toMap();
    }
    if (extra.typeId() == QMetaType::QVariantHash) {
        QVariantMap map;
        const QVariantHash hash = extra.toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it) {
            map.insert(it.key(), it.value());
        }
        return map;
    }
    return {};
}

QString text(const QVariantMap& map, const QString& key, const QString& fallback)
{
    const QVariant value = map.value(key);
    // A missing key gives an invalid QVariant and so the fallback; a stored number 5 does too, not
    // "5".
    return value.typeId() == QMetaType::QString ? value.toString() : fallback;
}

bool flag(const QVariant& value, bool fallback)
{
    return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
}

}  // namespace tavix::extras
