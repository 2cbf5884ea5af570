/*
 * Turns a payment option into its domain entity.
 */
#include "feature_universal/src/data/mapper/payment_option_data_mapper.h"

#include "data/src/repositories/mapper/field_copy.h"
#include "data/src/repositories/mapper/list_mapper.h"
#include "feature_universal/src/data/mapper/network_data_mapper.h"

namespace tavix {

PaymentOptionModel PaymentOptionDataMapper::toModel(const PaymentOptionData& data)
{
    PaymentOptionModel model = FieldCopy::byName<PaymentOptionModel>(data);
    // The elements differ in type between data and entity, so each network goes through its own
    // mapper.
    model.networks = ListMapper::map(data.networks, &NetworkDataMapper::toModel);
    return model;
}

}  // namespace tavix
