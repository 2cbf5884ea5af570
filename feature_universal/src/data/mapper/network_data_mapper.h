#pragma once

#include "data/src/repositories/mapper/field_copy.h"
#include "feature_universal/src/data/model/network_data.h"
#include "feature_universal/src/domain/entity/network_model.h"

namespace tavix {

class NetworkDataMapper {
public:
    // Every field to the entity field of the same name.
    static NetworkModel toModel(const NetworkData& data) { return FieldCopy::byName<NetworkModel>(data); }
};

}  // namespace tavix
