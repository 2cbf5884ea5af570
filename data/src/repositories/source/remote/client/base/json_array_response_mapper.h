/*
 * Tells its kind of success body apart purely by the jsonArray tag it returns; it does no
 * conversion here.
 */
#pragma once

#include "data/src/repositories/source/remote/client/base/base_success_response_mapper.h"

namespace tavix {

// A list of items.
class JsonArrayResponseMapper final : public BaseSuccessResponseMapper {
public:
    SuccessResponseMapperType type() const override { return SuccessResponseMapperType::jsonArray; }
};

}  // namespace tavix
