#pragma once
#include "shared/json/json_reader.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QUrlQuery>

namespace tavix::standin {

// One request as the handlers see it, detached from the HTTP library.
struct ApiRequest {
    int base = 0;            // index of the base (listening port) that received it
    QString origin;          // "https://host:port" of that base
    QString method;          // upper case
    QString path;            // decoded path, no query
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
    QHostAddress remote;

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    bool hasQuery(const QString& key) const { return query.hasQueryItem(key); }
    QString queryValue(const QString& key) const;
    // The body as a JSON object; a malformed or non-object body is a 400 with the error body.
    JsonReader jsonBody() const;
};

}  // namespace tavix::standin
