#pragma once

#include "data/src/repositories/source/remote/client/base/base_success_response_mapper.h"

namespace tavix {

// DataListResponse of the items of "data".
class DataJsonArrayResponseMapper final : public BaseSuccessResponseMapper {
public:
    SuccessResponseMapperType type() const override { return SuccessResponseMapperType::dataJsonArray; }
};

}  // namespace tavix
