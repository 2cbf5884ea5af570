#pragma once

#include "feature_universal/src/data/model/payment_system_data.h"
#include "feature_universal/src/domain/entity/payment_system_model.h"

namespace tavix {

class PaymentSystemDataMapper {
public:
    // Every field by name; the options in order.
    static PaymentSystemModel toModel(const PaymentSystemData& data);
};

}  // namespace tavix
