#pragma once
#include "standins/service/src/core/api_request.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace tavix::standin {

// What clients sent, for tests to read back. Secrets are not kept: the bearer token and any
// "token" member become a short SHA-256 digest, passwords become "***".
class RequestJournal {
public:
    void record(const ApiRequest& request);
    // Entries whose path equals `path` (all when empty), oldest first.
    QJsonArray entries(const QString& path = {}) const;
    void clear();

    static QString digest(const QByteArray& secret);

private:
    static QJsonObject maskBody(const QByteArray& body, bool* isJson);

    static constexpr int capacity = 5000;
    QList<QJsonObject> m_entries;
};

}  // namespace tavix::standin
