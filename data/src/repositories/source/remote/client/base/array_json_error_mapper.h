#pragma once

#include "data/src/repositories/source/remote/client/base/base_error_response_mapper.h"

namespace tavix {

// A JSON list: {"error": the list}.
class ArrayJsonErrorMapper final : public BaseErrorResponseMapper {
public:
    QJsonObject messages(const QJsonValue& body) const override
    {
        return QJsonObject{{QStringLiteral("error"), body}};
    }
};

}  // namespace tavix
