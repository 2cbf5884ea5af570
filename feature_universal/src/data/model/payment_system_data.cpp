/*
 * Passes reading and writing of a payment system to JsonModel, its nested options included.
 */
#include "feature_universal/src/data/model/payment_system_data.h"

namespace tavix {

PaymentSystemData PaymentSystemData::fromJson(const JsonReader& json)
{
    return JsonModel::read<PaymentSystemData>(json);
}

OrderedJson PaymentSystemData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
