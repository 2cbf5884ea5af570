#pragma once

#include "shared/config/config.h"
#include "shared/config/service_locator.h"

namespace tavix {

// The billing package's configuration: registers the package's objects once in its locator
// (the process's one for the shared instance; tests give their own).
class FeatureUniversalConfig final : public Config {
public:
    explicit FeatureUniversalConfig(ServiceLocator& locator);
    static FeatureUniversalConfig& instance();

protected:
    QCoro::Task<> config() override;

private:
    ServiceLocator& m_locator;
};

}  // namespace tavix
