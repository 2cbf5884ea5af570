#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

#include <memory>

namespace tavix {

// The form of a failed reply's body, which decides its message map.
class BaseErrorResponseMapper {
public:
    virtual ~BaseErrorResponseMapper() = default;

    virtual QJsonObject messages(const QJsonValue& body) const = 0;

    // The form of a body. `rawBody`, when given, decides which member came first on the wire
    // (QJsonObject sorts its keys).
    static std::shared_ptr<BaseErrorResponseMapper> fromType(const QJsonValue& body, const QByteArray& rawBody = {});
};

}  // namespace tavix
