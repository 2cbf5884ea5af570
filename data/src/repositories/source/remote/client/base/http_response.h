#pragma once

#include "data/src/repositories/source/remote/client/base/request_options.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QUrl>

#include <optional>

namespace tavix {

// A reply as the HTTP client hands it on: the body is decoded as JSON when the reply declares a
// JSON content type, else delivered as text; an empty body is absent (undefined).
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
