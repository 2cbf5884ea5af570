#pragma once

#include "data/src/repositories/source/remote/client/base/base_error_response_mapper.h"

namespace tavix {

// A JSON object whose first value is a text: the object itself.
class JsonObjectErrorMapper final : public BaseErrorResponseMapper {
public:
    QJsonObject messages(const QJsonValue& body) const override
    {
        return body.toObject();
    }
};

}  // namespace tavix
