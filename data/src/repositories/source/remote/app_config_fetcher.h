#pragma once

#include "data/src/repositories/model/app_config_data.h"
#include "data/src/repositories/source/preference/app_config_local_data_source.h"

#include <QCoro/QCoroTask>

namespace tavix {

// Fetches the configuration for a query (GET "/app/config"); fails with RemoteException.
class AppConfigFetcher {
public:
    virtual ~AppConfigFetcher() = default;
    virtual QCoro::Task<AppConfigData> fetchConfig(AppConfigQuery query) = 0;
};

}  // namespace tavix
