#pragma once

#include "feature_universal/src/data/model/billing_info_data.h"
#include "feature_universal/src/domain/entity/billing_info_model.h"

namespace tavix {

class BillingInfoDataMapper {
public:
    // Every field by name; the numeric state as StateInvoicePayment and the extra data flattened
    // to its end of the plan period.
    static BillingInfoModel toModel(const BillingInfoData& data);
    // 1 pending, 2 paid, 3 closed; anything else unknown.
    static StateInvoicePayment state(qint64 state);
};

}  // namespace tavix
