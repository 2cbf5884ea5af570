/*
 * Passes reading and writing of the coupon reply to JsonModel, without handling single fields
 * here.
 */
#include "feature_universal/src/data/model/check_coupon_data.h"

namespace tavix {

CheckCouponData CheckCouponData::fromJson(const JsonReader& json)
{
    return JsonModel::read<CheckCouponData>(json);
}

OrderedJson CheckCouponData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
