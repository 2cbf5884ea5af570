#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace tavix {

// Masks secrets before a request or reply is written anywhere: credential headers, JSON members
// whose names say they carry a password, token, secret or subscription address, and query
// parameters with such names.
class SecretMasker {
public:
    static inline const QString mask = QStringLiteral("***");

    static bool isSecretHeader(const QString& name);
    static bool isSecretKey(const QString& key);

    static QJsonValue maskJson(const QJsonValue& value);
    // Headers as "{Name: value, ...}" with secret values masked.
    static QString headersText(const QList<QPair<QString, QString>>& headers);
    // A URL or query text with the values of secret parameters masked.
    static QString maskUrl(const QString& url);
};

}  // namespace tavix
