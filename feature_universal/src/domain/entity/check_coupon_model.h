/*
 * Carries the result of a coupon check as a plain value.
 */
#pragma once

#include "domain/src/entity/value_type.h"

#include <QString>

namespace tavix {

// The answer to a coupon check.
struct CheckCouponModel {
    // False by default, so the value from empty() does not let a coupon through.
    bool canApply = false;
    // A whole number: 15 stands for 15 percent, and no range is enforced here.
    qint64 discount = 0;  // percent
    QString reason;

    // Before any check.
    static CheckCouponModel empty() { return {}; }

    bool operator==(const CheckCouponModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "CheckCouponModel";
    static constexpr auto fields()
    {
        using T = CheckCouponModel;
        return std::tuple{field("canApply", &T::canApply), field("discount", &T::discount), field("reason", &T::reason)};
    }
};

}  // namespace tavix
