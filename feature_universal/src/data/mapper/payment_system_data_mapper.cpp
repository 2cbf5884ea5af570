#include "feature_universal/src/data/mapper/payment_system_data_mapper.h"

#include "data/src/repositories/mapper/field_copy.h"
#include "feature_universal/src/data/mapper/payment_option_data_mapper.h"

namespace tavix {

PaymentSystemModel PaymentSystemDataMapper::toModel(const PaymentSystemData& data)
{
    PaymentSystemModel model = FieldCopy::byName<PaymentSystemModel>(data);
    model.options.reserve(data.options.size());
    for (const PaymentOptionData& option : data.options) {
        model.options.push_back(PaymentOptionDataMapper::toModel(option));
    }
    return model;
}

}  // namespace tavix
