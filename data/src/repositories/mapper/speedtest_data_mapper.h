#pragma once

#include "data/src/repositories/mapper/field_copy.h"
#include "data/src/repositories/model/speedtest_data.h"
#include "domain/src/entity/speedtest_model.h"

namespace tavix {

class SpeedtestDataMapper {
public:
    // Every field to the entity field of the same name; the error fields stay unset.
    static SpeedtestModel toModel(const SpeedtestData& data) { return FieldCopy::byName<SpeedtestModel>(data); }
};

}  // namespace tavix
