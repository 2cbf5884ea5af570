#pragma once

#include "data/src/repositories/mapper/field_copy.h"
#include "data/src/repositories/model/traffic_quota_data.h"
#include "domain/src/entity/traffic_quota_model.h"

namespace tavix {

class TrafficQuotaDataMapper {
public:
    // Every field to the entity field of the same name.
    static TrafficQuotaModel toModel(const TrafficQuotaData& data) { return FieldCopy::byName<TrafficQuotaModel>(data); }
};

}  // namespace tavix
