/*
 * Carries the answer shared by the balance top-up and the plan payment requests.
 */
#pragma once

#include "domain/src/entity/value_type.h"

#include <QString>

namespace tavix {

// The answer to a request for a payment link.
struct FundBalanceModel {
    QString action;  // the payment page
    // 0 and the empty texts are defaults, so they also stand for values that were not filled in.
    qint64 invoiceId = 0;
    QString invoiceUUID;
    QString externalId;
    QString paymentUrl;
    QString status;

    bool operator==(const FundBalanceModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "FundBalanceModel";
    // Keep in step with the members; equality follows them by itself, this list does not.
    static constexpr auto fields()
    {
        using T = FundBalanceModel;
        return std::tuple{field("action", &T::action),         field("invoiceId", &T::invoiceId),
                          field("invoiceUUID", &T::invoiceUUID), field("externalId", &T::externalId),
                          field("paymentUrl", &T::paymentUrl), field("status", &T::status)};
    }
};

}  // namespace tavix
