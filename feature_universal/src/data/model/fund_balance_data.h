/*
 * Holds the reply that carries the payment link and its invoice, with the table that ties JSON
 * keys to members.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>

namespace tavix {

// The reply of a request for a payment link.
struct FundBalanceData {
    QString action;
    // The numeric id stands beside invoiceUUID and externalId, which are text; 0 is only the
    // starting value.
    qint64 invoiceId = 0;
    QString invoiceUUID;
    QString externalId;
    QString paymentUrl;
    QString status;

    static FundBalanceData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const FundBalanceData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "FundBalanceData";
    static constexpr auto fields()
    {
        using T = FundBalanceData;
        // The member names are written out because "invoice_uuid" maps to invoiceUUID, which plain
        // camel case would not give.
        return std::tuple{jsonField("action", "action", &T::action),
                          jsonField("invoice_id", "invoiceId", &T::invoiceId),
                          jsonField("invoice_uuid", "invoiceUUID", &T::invoiceUUID),
                          jsonField("external_id", "externalId", &T::externalId),
                          jsonField("payment_url", "paymentUrl", &T::paymentUrl),
                          jsonField("status", "status", &T::status)};
    }
};

}  // namespace tavix
