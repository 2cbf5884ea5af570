#pragma once

#include "data/src/repositories/model/client_log_batch_data.h"
#include "domain/src/entity/client_log_app_info.h"

namespace tavix {

// The application description into its wire form; enumerations go by name.
class ClientLogAppInfoDataMapper {
public:
    static ClientLogAppData toData(const ClientLogAppInfo& info);
};

}  // namespace tavix
