#pragma once

#include "data/src/repositories/model/connection_history_data.h"
#include "domain/src/entity/connection_history_model.h"

namespace tavix {

class ConnectionHistoryDataMapper {
public:
    // No status: active while active, else success; "failed" is a problem. Only an exactly
    // two-character country is a country code.
    static ConnectionHistoryModel toModel(const ConnectionHistoryData& data);
};

}  // namespace tavix
