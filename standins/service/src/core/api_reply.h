#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

namespace tavix::standin {

// What a handler answers: status, body, content type and any extra headers.
struct ApiReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;

    static ApiReply json(const QJsonObject& object, int status = 200);
    static ApiReply json(const QJsonArray& array, int status = 200);
    static ApiReply error(int status, const QString& code);
    static ApiReply text(const QByteArray& body, const QByteArray& contentType, int status = 200);
};

}  // namespace tavix::standin
