/*
 * Converts the account reply, nested plans included, from and to JSON through JsonModel.
 */
#include "data/src/repositories/model/user_detail_data.h"

namespace tavix {

UserDetailData UserDetailData::fromJson(const JsonReader& json)
{
    return JsonModel::read<UserDetailData>(json);
}

OrderedJson UserDetailData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
