#pragma once

#include "data/src/repositories/model/app_config_data.h"
#include "domain/src/entity/app_config.h"

namespace tavix {

// The configuration models into the domain entities, field by field; enumerations by position.
class AppConfigDataMapper {
public:
    static RemoteAppConfig toModel(const AppConfigData& data);
};

}  // namespace tavix
