#pragma once

#include "data/src/repositories/model/user_detail_data.h"
#include "domain/src/entity/user_detail_model.h"

namespace tavix {

class UserDetailDataMapper {
public:
    // Absent active plans stay absent; a missing last plan becomes the empty record (type 0,
    // state 0), so the entity always has one.
    static UserDetailModel toModel(const UserDetailData& data);
};

}  // namespace tavix
