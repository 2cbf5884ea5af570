/*
 * Reads and writes the traffic quota, either directly or from inside a larger reply.
 */
#include "data/src/repositories/model/traffic_quota_data.h"

namespace tavix {

TrafficQuotaData TrafficQuotaData::fromJson(const JsonReader& json)
{
    return JsonModel::read<TrafficQuotaData>(json);
}

TrafficQuotaData TrafficQuotaData::fromResponseJson(const JsonReader& json)
{
    const QJsonValue quota = json.raw(QStringLiteral("quota"));
    // Without an object the result looks like an unlimited quota: isLimited is false and both byte
    // counts are 0.
    return quota.isObject() ? fromJson(JsonReader(quota.toObject(), QStringLiteral("quota"))) : TrafficQuotaData{};
}

OrderedJson TrafficQuotaData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
