/*
 * Passes reading and writing of the payment link reply to JsonModel, naming no keys here.
 */
#include "feature_universal/src/data/model/fund_balance_data.h"

namespace tavix {

FundBalanceData FundBalanceData::fromJson(const JsonReader& json)
{
    return JsonModel::read<FundBalanceData>(json);
}

OrderedJson FundBalanceData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
