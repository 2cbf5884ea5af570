/*
 * Converts one plan record from and to JSON through the shared JsonModel templates.
 */
#include "data/src/repositories/model/user_plan_data.h"

namespace tavix {

UserPlanData UserPlanData::fromJson(const JsonReader& json)
{
    return JsonModel::read<UserPlanData>(json);
}

OrderedJson UserPlanData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
