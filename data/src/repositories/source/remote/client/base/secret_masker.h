#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace tavix {

// The one set of rules that masks secrets before anything is written to the request log, an
// error text or the client log: credential headers, members and query parameters whose names
// say they carry a password, token, cookie, secret or subscription address, bearer credentials
// and user information inside texts, and the path behind a secret-named segment of a URL
// (a subscription address carries its key in the path: "/sub/<key>").
class SecretMasker {
public:
    static inline const QString mask = QStringLiteral("***");

    static bool isSecretHeader(const QString& name);
    static bool isSecretKey(const QString& key);

    // Secret members masked (null ones left as they are), every text inside masked as `maskText`.
    static QJsonValue maskJson(const QJsonValue& value);
    static QJsonObject maskObject(const QJsonObject& object);
    // Headers as "{Name: value, ...}" with secret values masked.
    static QString headersText(const QList<QPair<QString, QString>>& headers);
    // One URL, or a path with its query.
    static QString maskUrl(const QString& url);
    // Free text: every URL in it, bearer credentials and secret "name=value" pairs.
    static QString maskText(const QString& text);
};

}  // namespace tavix
