#include "data/src/config/data_config.h"

#include "data/src/di/service_registration.h"

namespace tavix {

DataConfig& DataConfig::instance()
{
    static DataConfig* config = new DataConfig;  // lives until the process ends
    return *config;
}

QCoro::Task<> DataConfig::config()
{
    co_await ServiceRegistration::init();
}

}  // namespace tavix
