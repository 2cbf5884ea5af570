/*
 * Holds the answer to a coupon check and the table that ties its JSON keys to members.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>

namespace tavix {

// The reply of a coupon check.
struct CheckCouponData {
    // Starts as false, so a default-constructed reply does not let a coupon apply.
    bool canApply = false;
    qint64 discount = 0;
    QString reason;

    static CheckCouponData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const CheckCouponData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "CheckCouponData";
    static constexpr auto fields()
    {
        using T = CheckCouponData;
        // CheckCouponDataMapper copies by name, so member and entity names must stay equal.
        return std::tuple{jsonField("can_apply", "canApply", &T::canApply),
                          jsonField("discount", "discount", &T::discount),
                          jsonField("reason", "reason", &T::reason)};
    }
};

}  // namespace tavix
