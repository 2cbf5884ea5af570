/*
 * Gives the dotted name under which a failed read reports its place.
 */
#include "data/src/repositories/model/json_model.h"

namespace tavix {

QString JsonModel::pathOf(const JsonReader& json, const char* key)
{
    const QString name = QString::fromLatin1(key);
    // Without a parent path there is no leading dot: `_id` at the root stays `_id`, and inside
    // `_country` it becomes `_country._id`.
    return json.path().isEmpty() ? name : json.path() + QLatin1Char('.') + name;
}

}  // namespace tavix
