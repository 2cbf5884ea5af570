#pragma once
#include <QJsonObject>
#include <QString>

namespace tavix::standin {

// A fault a test asks for: requests to `path` (exact, or a prefix when it ends in "*") on one
// base (or every base) fail with `status` or hang until released.
struct FaultRule {
    int base = -1;        // -1: every base
    QString method;       // empty: every method
    QString path;
    int status = 503;
    bool hang = false;
    int times = -1;       // -1: until cleared
    int retryAfter = -1;  // seconds for a Retry-After header, -1: none

    bool matches(int requestBase, const QString& requestMethod, const QString& requestPath) const;
    static FaultRule fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
};

}  // namespace tavix::standin
