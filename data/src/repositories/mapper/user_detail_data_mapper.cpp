/*
 * Converts the user record by name, then maps the active plans and the last plan through the plan
 * mapper.
 */
#include "data/src/repositories/mapper/user_detail_data_mapper.h"

#include "data/src/repositories/mapper/field_copy.h"
#include "data/src/repositories/mapper/list_mapper.h"
#include "data/src/repositories/mapper/user_plan_data_mapper.h"

namespace tavix {

UserDetailModel UserDetailDataMapper::toModel(const UserDetailData& data)
{
    UserDetailModel user = FieldCopy::byName<UserDetailModel>(data);
    // A present but empty list is still assigned, which keeps it distinct from an absent one.
    if (data.activePlans) {
        user.activePlans = ListMapper::map(*data.activePlans, &UserPlanDataMapper::toModel);
    }
    user.lastPlan = UserPlanDataMapper::toModel(data.lastPlan.value_or(UserPlanData{}));
    return user;
}

}  // namespace tavix
