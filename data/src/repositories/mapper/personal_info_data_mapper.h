#pragma once

#include "data/src/repositories/mapper/field_copy.h"
#include "data/src/repositories/model/personal_info_data.h"
#include "domain/src/entity/personal_info_model.h"

namespace tavix {

class PersonalInfoDataMapper {
public:
    // Every field to the entity field of the same name.
    static PersonalInfoModel toModel(const PersonalInfoData& data) { return FieldCopy::byName<PersonalInfoModel>(data); }
};

}  // namespace tavix
