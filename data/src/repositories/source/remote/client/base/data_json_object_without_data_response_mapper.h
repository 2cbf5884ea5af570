/*
 * Selects, by its type value alone, the map() branch that calls readWithoutData() and ignores the
 * decoder.
 */
#pragma once

#include "data/src/repositories/source/remote/client/base/base_success_response_mapper.h"

namespace tavix {

// DataWithoutDataResponse: the envelope without "data".
class DataJsonObjectWithoutDataResponseMapper final : public BaseSuccessResponseMapper {
public:
    SuccessResponseMapperType type() const override { return SuccessResponseMapperType::dataJsonObjectWithoutData; }
};

}  // namespace tavix
