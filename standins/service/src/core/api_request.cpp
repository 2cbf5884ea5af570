/*
 * Decodes query values and request bodies for handlers.
 */
#include "standins/service/src/core/api_request.h"

#include "standins/service/src/core/api_error.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace tavix::standin {

QString ApiRequest::queryValue(const QString& key) const
{
    // Percent sequences are decoded but a plus sign stays: "a%20b+c" gives "a b+c".
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

JsonReader ApiRequest::jsonBody() const
{
    // A blank body counts as {}, so absent fields are left for the reader to handle, not reported
    // as malformed JSON.
    if (body.trimmed().isEmpty()) {
        return JsonReader(QJsonObject{});
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        throw ApiError::badRequest(QStringLiteral("error.malformed_json"));
    }
    return JsonReader(document.object());
}

}  // namespace tavix::standin
