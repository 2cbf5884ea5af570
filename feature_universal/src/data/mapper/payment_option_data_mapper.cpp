#include "feature_universal/src/data/mapper/payment_option_data_mapper.h"

#include "data/src/repositories/mapper/field_copy.h"
#include "feature_universal/src/data/mapper/network_data_mapper.h"

namespace tavix {

PaymentOptionModel PaymentOptionDataMapper::toModel(const PaymentOptionData& data)
{
    PaymentOptionModel model = FieldCopy::byName<PaymentOptionModel>(data);
    model.networks.reserve(data.networks.size());
    for (const NetworkData& network : data.networks) {
        model.networks.push_back(NetworkDataMapper::toModel(network));
    }
    return model;
}

}  // namespace tavix
