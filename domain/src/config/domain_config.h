#pragma once

#include "shared/config/config.h"

namespace tavix {

// The domain package's configuration: registers the use-case factories once.
class DomainConfig final : public Config {
public:
    static DomainConfig& instance();

protected:
    QCoro::Task<> config() override;

private:
    DomainConfig() = default;
};

}  // namespace tavix
