#pragma once

#include "data/src/repositories/source/remote/client/base/base_error_response_mapper.h"

namespace tavix {

// A text (or any other non-JSON-container body): {"error": the body}.
class LineErrorMapper final : public BaseErrorResponseMapper {
public:
    QJsonObject messages(const QJsonValue& body) const override
    {
        return QJsonObject{{QStringLiteral("error"), body}};
    }
};

}  // namespace tavix
