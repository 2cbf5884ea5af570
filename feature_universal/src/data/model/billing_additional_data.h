/*
 * Describes an invoice's extra data once, as a member and a matching entry in the field table.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>

namespace tavix {

// The extra data of an invoice.
struct BillingAdditionalData {
    QString expireDateAfter;

    static BillingAdditionalData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const BillingAdditionalData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "BillingAdditionalData";
    static constexpr auto fields()
    {
        using T = BillingAdditionalData;
        // Each entry gives the JSON key, the member's name and the member; a new member needs its
        // own entry.
        return std::tuple{jsonField("expire_date_after", "expireDateAfter", &T::expireDateAfter)};
    }
};

}  // namespace tavix
