#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tavix::standin {

// A fault a test asks for: requests to `path` (exact, or a prefix when it ends in "*") on one
// base (or every base) fail with `status` or hang until released. The reply is the error body
// {"message": code}, or a scripted `body` (any JSON value, bare scalars included), or a `text` of
// `content_type`; any status from 100 to 599 may carry it.
struct FaultRule {
    int base = -1;        // -1: every base
    QString method;       // empty: every method
    QString path;
    int status = 503;
    bool hang = false;
    int times = -1;       // -1: until cleared
    int retryAfter = -1;  // seconds for a Retry-After header, -1: none
    QString code = QStringLiteral("error.test_fault");
    std::optional<QJsonValue> body;
    std::optional<QString> text;
    QString contentType = QStringLiteral("text/plain");

    // The reply's bytes and content type.
    QByteArray replyBody() const;
    QByteArray replyContentType() const;

    bool matches(int requestBase, const QString& requestMethod, const QString& requestPath) const;
    static FaultRule fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
};

}  // namespace tavix::standin
