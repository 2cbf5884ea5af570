#pragma once

#include "data/src/repositories/mapper/field_copy.h"
#include "feature_universal/src/data/model/check_coupon_data.h"
#include "feature_universal/src/domain/entity/check_coupon_model.h"

namespace tavix {

class CheckCouponDataMapper {
public:
    // Every field to the entity field of the same name.
    static CheckCouponModel toModel(const CheckCouponData& data) { return FieldCopy::byName<CheckCouponModel>(data); }
};

}  // namespace tavix
