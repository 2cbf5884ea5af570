#pragma once

#include "data/src/repositories/source/remote/client/base/base_success_response_mapper.h"

namespace tavix {

// ItemArrayResponse of the items of "_items".
class ItemJsonArrayResponseMapper final : public BaseSuccessResponseMapper {
public:
    SuccessResponseMapperType type() const override { return SuccessResponseMapperType::itemArray; }
};

}  // namespace tavix
