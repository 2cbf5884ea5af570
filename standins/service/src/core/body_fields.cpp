/*
 * Reads required body fields and throws a 400 when one is absent.
 */
#include "standins/service/src/core/body_fields.h"

#include "standins/service/src/core/api_error.h"

namespace tavix::standin {

QString requireText(const JsonReader& body, const QString& key)
{
    // Trimming comes before the test, so "  " is refused and " a " returns "a".
    const QString value = body.text(key).trimmed();
    if (value.isEmpty()) {
        throw ApiError::badRequest(QStringLiteral("error.validation"));
    }
    return value;
}

qint64 requireInteger(const JsonReader& body, const QString& key)
{
    // Presence is tested, not the value, so a 0 that was sent is accepted.
    if (!body.has(key)) {
        throw ApiError::badRequest(QStringLiteral("error.validation"));
    }
    return body.integer(key);
}

}  // namespace tavix::standin
