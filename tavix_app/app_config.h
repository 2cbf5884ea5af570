#pragma once

#include "shared/config/config.h"

namespace tavix::app {

// The root package's configuration: its step is configureInjection.
class AppConfig final : public Config {
public:
    static AppConfig& instance();

protected:
    QCoro::Task<> config() override;

private:
    AppConfig() = default;
};

}  // namespace tavix::app
