/*
 * Turns a payment system into its domain entity, the top of a chain of mappers.
 */
#include "feature_universal/src/data/mapper/payment_system_data_mapper.h"

#include "data/src/repositories/mapper/field_copy.h"
#include "data/src/repositories/mapper/list_mapper.h"
#include "feature_universal/src/data/mapper/payment_option_data_mapper.h"

namespace tavix {

PaymentSystemModel PaymentSystemDataMapper::toModel(const PaymentSystemData& data)
{
    PaymentSystemModel model = FieldCopy::byName<PaymentSystemModel>(data);
    // Each option is mapped in turn, which also converts the networks nested in it.
    model.options = ListMapper::map(data.options, &PaymentOptionDataMapper::toModel);
    return model;
}

}  // namespace tavix
