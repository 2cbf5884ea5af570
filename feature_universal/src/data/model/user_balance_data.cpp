/*
 * Passes reading and writing of the balance reply to JsonModel, naming no keys here.
 */
#include "feature_universal/src/data/model/user_balance_data.h"

namespace tavix {

UserBalanceData UserBalanceData::fromJson(const JsonReader& json)
{
    return JsonModel::read<UserBalanceData>(json);
}

OrderedJson UserBalanceData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
