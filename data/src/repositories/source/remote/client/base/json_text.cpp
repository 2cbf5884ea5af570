/*
 * Hands a JSON string over without quotes or escapes; anything else is serialised through
 * OrderedJson.
 */
#include "data/src/repositories/source/remote/client/base/json_text.h"

#include "shared/json/json_writer.h"

namespace tavix {

QString jsonValueText(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString::fromUtf8(OrderedJson(value).toJson());
}

}  // namespace tavix
