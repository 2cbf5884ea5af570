#pragma once

#include "data/src/repositories/mapper/field_copy.h"
#include "data/src/repositories/model/coupon_data.h"
#include "domain/src/entity/coupon_model.h"

namespace tavix {

class CouponDataMapper {
public:
    // Every field to the entity field of the same name.
    static CouponModel toModel(const CouponData& data) { return FieldCopy::byName<CouponModel>(data); }
};

}  // namespace tavix
