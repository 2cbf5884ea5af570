#include "domain/src/config/domain_config.h"

#include "domain/src/di/domain_injection.h"

namespace tavix {

DomainConfig& DomainConfig::instance()
{
    static DomainConfig* config = new DomainConfig;  // lives until the process ends
    return *config;
}

QCoro::Task<> DomainConfig::config()
{
    configureDomainInjection();
    co_return;
}

}  // namespace tavix
