#pragma once

#include "data/src/repositories/source/remote/client/base/request_options.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QUrl>

#include <optional>

namespace tavix {

// The body is already decoded by its declared content type (JSON or text), so mappers never
// parse; Undefined, not an empty text, tells a missing body apart.
struct HttpResponse {
    std::optional<int> statusCode;
    QString statusMessage;
    QJsonValue body = QJsonValue(QJsonValue::Undefined);
    QByteArray rawBody;
    QList<QPair<QByteArray, QByteArray>> headers;
    QUrl realUri;
    RequestOptions requestOptions;

    bool hasBody() const { return !body.isUndefined() && !body.isNull(); }
    std::optional<QByteArray> header(const QByteArray& name) const;
};

}  // namespace tavix
