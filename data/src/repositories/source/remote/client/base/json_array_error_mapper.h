#pragma once

#include "data/src/repositories/source/remote/client/base/base_error_response_mapper.h"

namespace tavix {

// A JSON object whose first value is not a text, or an empty object: no messages.
class JsonArrayErrorMapper final : public BaseErrorResponseMapper {
public:
    QJsonObject messages(const QJsonValue& body) const override
    {
        Q_UNUSED(body);
        return {};
    }
};

}  // namespace tavix
