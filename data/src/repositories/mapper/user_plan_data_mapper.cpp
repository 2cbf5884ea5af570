/*
 * Converts a data-layer plan to the domain plan: matching fields are copied by name, then the
 * nested subscription details by their mapper.
 */
#include "data/src/repositories/mapper/user_plan_data_mapper.h"

#include "data/src/repositories/mapper/field_copy.h"
#include "data/src/repositories/mapper/subscription_data_mapper.h"

namespace tavix {

UserPlanModel UserPlanDataMapper::toModel(const UserPlanData& data)
{
    UserPlanModel plan = FieldCopy::byName<UserPlanModel>(data);
    // Must follow the copy, because it overwrites this member.
    plan.activePlanDetails = SubDurationDataMapper::toModel(data.activePlanDetails);
    return plan;
}

}  // namespace tavix
