#pragma once

#include "data/src/repositories/source/remote/client/base/base_success_response_mapper.h"

namespace tavix {

// The item itself (the default).
class JsonObjectResponseMapper final : public BaseSuccessResponseMapper {
public:
    SuccessResponseMapperType type() const override { return SuccessResponseMapperType::jsonObject; }
};

}  // namespace tavix
