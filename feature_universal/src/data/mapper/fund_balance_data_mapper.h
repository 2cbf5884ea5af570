#pragma once

#include "data/src/repositories/mapper/field_copy.h"
#include "feature_universal/src/data/model/fund_balance_data.h"
#include "feature_universal/src/domain/entity/fund_balance_model.h"

namespace tavix {

class FundBalanceDataMapper {
public:
    // Every field to the entity field of the same name.
    static FundBalanceModel toModel(const FundBalanceData& data) { return FieldCopy::byName<FundBalanceModel>(data); }
};

}  // namespace tavix
