#pragma once

#include "shared/config/config.h"

namespace tavix {

// The data package's configuration: runs the package's registration once.
class DataConfig final : public Config {
public:
    static DataConfig& instance();

protected:
    QCoro::Task<> config() override;

private:
    DataConfig() = default;
};

}  // namespace tavix
