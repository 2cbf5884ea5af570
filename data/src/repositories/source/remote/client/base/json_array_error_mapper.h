#pragma once

#include "data/src/repositories/source/remote/client/base/base_error_response_mapper.h"

namespace tavix {

// For error bodies that carry no readable message: the caller falls back to its own text.
class JsonArrayErrorMapper final : public BaseErrorResponseMapper {
public:
    QJsonObject messages(const QJsonValue& body) const override
    {
        Q_UNUSED(body);
        return {};
    }
};

}  // namespace tavix
