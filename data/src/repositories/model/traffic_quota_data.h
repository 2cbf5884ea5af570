#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// The traffic quota of the plan.
struct TrafficQuotaData {
    bool isLimited = false;
    QString day;
    qint64 totalBytes = 0;
    qint64 usedBytes = 0;

    static TrafficQuotaData fromJson(const JsonReader& json);
    // The "quota" member of the reply; anything but an object reads as an empty one.
    static TrafficQuotaData fromResponseJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const TrafficQuotaData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "TrafficQuotaData";
    static constexpr auto fields()
    {
        using T = TrafficQuotaData;
        return std::tuple{jsonField("is_limited", "isLimited", &T::isLimited),
                          jsonField("day", "day", &T::day),
                          jsonField("total_bytes", "totalBytes", &T::totalBytes),
                          jsonField("used_bytes", "usedBytes", &T::usedBytes)};
    }
};

}  // namespace tavix
