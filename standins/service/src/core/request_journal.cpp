/*
 * Keeps a bounded in-memory list of requests as JSON objects for later reading. record() builds an
 * entry from headers, query and body, masks the authorization header itself and leaves certain
 * body members to maskBody(); both use digest() for tokens. entries() then filters the list by
 * path.
 */
#include "standins/service/src/core/request_journal.h"

#include <QCryptographicHash>
#include <QJsonDocument>

namespace tavix::standin {

QString RequestJournal::digest(const QByteArray& secret)
{
    // The result is "sha256:" and 16 hex digits, the first 8 of the 32 hash bytes. Equal secrets
    // give equal digests, so requests can be matched by token without storing it.
    return QStringLiteral("sha256:")
           + QString::fromLatin1(QCryptographicHash::hash(secret, QCryptographicHash::Sha256).toHex().left(16));
}

void RequestJournal::record(const ApiRequest& request)
{
    QJsonObject headers;
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
        QString value = QString::fromUtf8(it.value());
        // The exact comparison works because ServiceHttpServer stores header names in lower case.
        if (it.key() == "authorization") {
            // mid(7) skips the seven characters of "Bearer "; a value of another scheme is
            // replaced whole.
            value = value.startsWith(QLatin1String("Bearer ")) ? QStringLiteral("Bearer ") + digest(it.value().mid(7))
                                                               : QStringLiteral("***");
        }
        headers.insert(QString::fromLatin1(it.key()), value);
    }
    QJsonObject query;
    for (const auto& [key, value] : request.query.queryItems(QUrl::FullyDecoded)) {
        // insert() replaces, so of a repeated query key only the last value stays.
        query.insert(key, value);
    }
    QJsonObject entry{{QStringLiteral("base"), request.base},
                      {QStringLiteral("method"), request.method},
                      {QStringLiteral("path"), request.path},
                      {QStringLiteral("query"), query},
                      {QStringLiteral("headers"), headers}};
    if (!request.body.isEmpty()) {
        bool isJson = false;
        const QJsonObject body = maskBody(request.body, &isJson);
        entry.insert(QStringLiteral("body"), isJson ? QJsonValue(body) : QJsonValue(QString::fromUtf8(request.body)));
    }
    m_entries.push_back(entry);
    // Each call adds one entry, so removing the oldest one is enough to hold the limit.
    if (m_entries.size() > capacity) {
        m_entries.removeFirst();
    }
}

QJsonObject RequestJournal::maskBody(const QByteArray& body, bool* isJson)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    *isJson = document.isObject();
    // For a body that is not an object this is an empty object, and the loops below find nothing
    // to mask.
    QJsonObject object = document.object();
    for (const QString& key : {QStringLiteral("password"), QStringLiteral("old_password")}) {
        if (object.contains(key)) {
            object.insert(key, QStringLiteral("***"));
        }
    }
    for (const QString& key : {QStringLiteral("token"), QStringLiteral("refresh")}) {
        // value() gives Undefined for an absent key, so isString() also keeps the digest from
        // adding members the client never sent.
        if (object.value(key).isString()) {
            object.insert(key, digest(object.value(key).toString().toUtf8()));
        }
    }
    return object;
}

QJsonArray RequestJournal::entries(const QString& path) const
{
    QJsonArray result;
    for (const QJsonObject& entry : m_entries) {
        if (path.isEmpty() || entry.value(QStringLiteral("path")).toString() == path) {
            result.push_back(entry);
        }
    }
    return result;
}

void RequestJournal::clear()
{
    m_entries.clear();
}

}  // namespace tavix::standin
