#pragma once

#include "feature_universal/src/data/model/payment_option_data.h"
#include "feature_universal/src/domain/entity/payment_option_model.h"

namespace tavix {

class PaymentOptionDataMapper {
public:
    // Every field by name; the networks in order.
    static PaymentOptionModel toModel(const PaymentOptionData& data);
};

}  // namespace tavix
