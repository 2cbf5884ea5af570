/*
 * Passes reading and writing of a payment option to JsonModel, its nested networks included.
 */
#include "feature_universal/src/data/model/payment_option_data.h"

namespace tavix {

PaymentOptionData PaymentOptionData::fromJson(const JsonReader& json)
{
    return JsonModel::read<PaymentOptionData>(json);
}

OrderedJson PaymentOptionData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
