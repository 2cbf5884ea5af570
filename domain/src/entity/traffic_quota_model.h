/*
 * A plain value that pairs a byte limit with the bytes used; equality comes from the members, text
 * and hash from fields().
 */
#pragma once

#include "domain/src/entity/value_type.h"

#include <QString>

namespace tavix {

// The traffic allowance of the account's plan.
struct TrafficQuotaModel {
    bool isLimited = false;
    QString day;
    qint64 totalBytes = 0;
    // Nothing keeps this at or below totalBytes, so a remainder computed from the two can be
    // negative.
    qint64 usedBytes = 0;

    bool operator==(const TrafficQuotaModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "TrafficQuotaModel";
    static constexpr auto fields()
    {
        using T = TrafficQuotaModel;
        return std::tuple{field("isLimited", &T::isLimited),
                          field("day", &T::day),
                          field("totalBytes", &T::totalBytes),
                          field("usedBytes", &T::usedBytes)};
    }
};

}  // namespace tavix
