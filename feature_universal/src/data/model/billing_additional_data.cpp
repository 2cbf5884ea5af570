/*
 * Passes reading and writing of the extra data to JsonModel, naming no JSON key here.
 */
#include "feature_universal/src/data/model/billing_additional_data.h"

namespace tavix {

BillingAdditionalData BillingAdditionalData::fromJson(const JsonReader& json)
{
    return JsonModel::read<BillingAdditionalData>(json);
}

OrderedJson BillingAdditionalData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
