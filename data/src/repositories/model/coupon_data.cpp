/*
 * Reading and writing are left to JsonModel, so a new coupon member needs no change here.
 */
#include "data/src/repositories/model/coupon_data.h"

namespace tavix {

CouponData CouponData::fromJson(const JsonReader& json)
{
    return JsonModel::read<CouponData>(json);
}

OrderedJson CouponData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
