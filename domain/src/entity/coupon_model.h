/*
 * Plain value type for a coupon, with memberwise equality and a text form through describe().
 */
#pragma once

#include "domain/src/entity/value_type.h"

#include <QString>

namespace tavix {

// One of the account's coupons.
struct CouponModel {
    qint64 id = 0;
    // Both dates stay as text and are compared as text, so two spellings of the same moment are
    // unequal.
    QString created;
    QString updated;
    QString code;
    qint64 userId = 0;
    bool active = false;
    // Part of operator==, so two copies of one coupon with different counts are unequal; compare
    // id to match the coupon itself.
    qint64 usageCount = 0;

    bool operator==(const CouponModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "CouponModel";
    static constexpr auto fields()
    {
        using T = CouponModel;
        return std::tuple{field("id", &T::id),
                          field("created", &T::created),
                          field("updated", &T::updated),
                          field("code", &T::code),
                          field("userId", &T::userId),
                          field("active", &T::active),
                          field("usageCount", &T::usageCount)};
    }
};

}  // namespace tavix
