#pragma once

#include "data/src/repositories/mapper/field_copy.h"
#include "data/src/repositories/model/invite_user_data.h"
#include "domain/src/entity/invite_user_model.h"

namespace tavix {

class InviteUserDataMapper {
public:
    // Every field to the entity field of the same name.
    static InviteUserModel toModel(const InviteUserData& data) { return FieldCopy::byName<InviteUserModel>(data); }
};

}  // namespace tavix
