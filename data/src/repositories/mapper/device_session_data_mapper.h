#pragma once

#include "data/src/repositories/mapper/field_copy.h"
#include "data/src/repositories/model/device_session_data.h"
#include "domain/src/entity/device_session_model.h"

namespace tavix {

class DeviceSessionDataMapper {
public:
    // Every field to the entity field of the same name.
    static DeviceSessionModel toModel(const DeviceSessionData& data) { return FieldCopy::byName<DeviceSessionModel>(data); }
};

}  // namespace tavix
