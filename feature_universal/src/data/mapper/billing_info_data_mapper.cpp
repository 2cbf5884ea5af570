/*
 * Turns an invoice as read from JSON into its domain entity, copying by name first and then
 * setting what differs in type or place.
 */
#include "feature_universal/src/data/mapper/billing_info_data_mapper.h"

#include "data/src/repositories/mapper/field_copy.h"

namespace tavix {

StateInvoicePayment BillingInfoDataMapper::state(qint64 state)
{
    switch (state) {
    case 1:
        return StateInvoicePayment::pending;
    case 2:
        return StateInvoicePayment::paid;
    case 3:
        return StateInvoicePayment::closed;
    default:
        return StateInvoicePayment::unknown;
    }
}

BillingInfoModel BillingInfoDataMapper::toModel(const BillingInfoData& data)
{
    BillingInfoModel model = FieldCopy::byName<BillingInfoModel>(data);
    // Set after the copy so that the translated value stands: 2 becomes paid, 7 becomes unknown.
    model.state = state(data.state);
    model.expireDateAfter = data.addData.expireDateAfter;
    return model;
}

}  // namespace tavix
