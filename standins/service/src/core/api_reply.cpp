/*
 * Builds replies by filling the ApiReply aggregate in member order: status, body, content type,
 * headers. Reordering the struct would break these lists.
 */
#include "standins/service/src/core/api_reply.h"

#include <QJsonDocument>

namespace tavix::standin {

ApiReply ApiReply::json(const QJsonObject& object, int status)
{
    return {status, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json", {}};
}

ApiReply ApiReply::json(const QJsonArray& array, int status)
{
    return {status, QJsonDocument(array).toJson(QJsonDocument::Compact), "application/json", {}};
}

ApiReply ApiReply::error(int status, const QString& code)
{
    // Naming QJsonObject picks the object overload of json, which gives {"message":"..."} rather
    // than an array.
    return json(QJsonObject{{QStringLiteral("message"), code}}, status);
}

ApiReply ApiReply::text(const QByteArray& body, const QByteArray& contentType, int status)
{
    return {status, body, contentType, {}};
}

}  // namespace tavix::standin
