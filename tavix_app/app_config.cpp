#include "tavix_app/app_config.h"

#include "tavix_app/service_registration.h"

namespace tavix::app {

AppConfig& AppConfig::instance()
{
    static AppConfig* config = new AppConfig;  // lives until the process ends
    return *config;
}

QCoro::Task<> AppConfig::config()
{
    configureInjection();
    co_return;
}

}  // namespace tavix::app
