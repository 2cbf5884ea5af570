/*
 * A flat value whose key table drives reading and writing, and whose equality covers all members,
 * so one more use of a coupon makes it unequal to its earlier copy.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// One coupon of the account.
struct CouponData {
    qint64 id = 0;
    QString created;
    QString updated;
    QString code;
    qint64 userId = 0;
    // Stays false when the key is missing or null, so an unsent flag reads as an inactive coupon.
    bool active = false;
    qint64 usageCount = 0;

    static CouponData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const CouponData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "CouponData";
    static constexpr auto fields()
    {
        using T = CouponData;
        // The order of these rows is the key order of the written JSON.
        return std::tuple{jsonField("_id", "id", &T::id),
                          jsonField("_created", "created", &T::created),
                          jsonField("_updated", "updated", &T::updated),
                          jsonField("code", "code", &T::code),
                          jsonField("user_id", "userId", &T::userId),
                          jsonField("active", "active", &T::active),
                          jsonField("usage_count", "usageCount", &T::usageCount)};
    }
};

}  // namespace tavix
