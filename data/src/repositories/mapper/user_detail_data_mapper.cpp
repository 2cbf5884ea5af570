#include "data/src/repositories/mapper/user_detail_data_mapper.h"

#include "data/src/repositories/mapper/field_copy.h"
#include "data/src/repositories/mapper/user_plan_data_mapper.h"

namespace tavix {

UserDetailModel UserDetailDataMapper::toModel(const UserDetailData& data)
{
    UserDetailModel user = FieldCopy::byName<UserDetailModel>(data);
    if (data.activePlans) {
        QList<UserPlanModel> plans;
        plans.reserve(data.activePlans->size());
        for (const UserPlanData& plan : *data.activePlans) {
            plans.push_back(UserPlanDataMapper::toModel(plan));
        }
        user.activePlans = std::move(plans);
    }
    user.lastPlan = UserPlanDataMapper::toModel(data.lastPlan.value_or(UserPlanData{}));
    return user;
}

}  // namespace tavix
