#pragma once

#include "data/src/repositories/model/server_data.h"
#include "domain/src/entity/server_model.h"

namespace tavix {

class ServerDataMapper {
public:
    // Every field by name except the bandwidth limit (dropped); the flag is the country's ISO name.
    static ServerModel toModel(const ServerData& data);
};

}  // namespace tavix
