#pragma once

#include "data/src/repositories/source/remote/client/base/base_success_response_mapper.h"

namespace tavix {

// DataResponse of the item from the "data" envelope.
class DataJsonObjectResponseMapper final : public BaseSuccessResponseMapper {
public:
    SuccessResponseMapperType type() const override { return SuccessResponseMapperType::dataJsonObject; }
};

}  // namespace tavix
