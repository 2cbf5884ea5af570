/*
 * Declares a conversion from the data-layer plan to the domain plan, with no state.
 */
#pragma once

#include "data/src/repositories/model/user_plan_data.h"
#include "domain/src/entity/user_plan_model.h"

namespace tavix {

class UserPlanDataMapper {
public:
    static UserPlanModel toModel(const UserPlanData& data);
};

}  // namespace tavix
