#pragma once

#include "data/src/repositories/mapper/field_copy.h"
#include "feature_universal/src/data/model/user_balance_data.h"
#include "feature_universal/src/domain/entity/user_balance_model.h"

namespace tavix {

class UserBalanceDataMapper {
public:
    // Every field to the entity field of the same name.
    static UserBalanceModel toModel(const UserBalanceData& data) { return FieldCopy::byName<UserBalanceModel>(data); }
};

}  // namespace tavix
