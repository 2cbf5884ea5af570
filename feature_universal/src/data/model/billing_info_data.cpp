/*
 * Passes reading and writing of an invoice to JsonModel, without handling single fields here.
 */
#include "feature_universal/src/data/model/billing_info_data.h"

namespace tavix {

BillingInfoData BillingInfoData::fromJson(const JsonReader& json)
{
    return JsonModel::read<BillingInfoData>(json);
}

OrderedJson BillingInfoData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
