#pragma once

#include "tavix_app/app/app_config/app_config_source.h"

#include "shared/async/completion.h"
#include "shared/async/pending_waits.h"

namespace tavix::testing {

// A configuration the test sets; initialize completes when the test settles it.
class FakeAppConfigSource final : public AppConfigSource {
public:
    std::optional<CachedAppConfig> config() const override { return m_config; }

    void setConfig(std::optional<CachedAppConfig> config)
    {
        m_config = std::move(config);
        emit configChanged();
    }

    // A configuration whose logs section is the given one.
    void setLogs(const AppLogsConfig& logs)
    {
        CachedAppConfig cached;
        cached.config.logs = logs;
        setConfig(cached);
    }

    QCoro::Task<> initialize() override
    {
        ++initializeCalls;
        Completion<> gate = initialized;
        const PendingWaits::Hold hold = m_waits.add(gate);
        co_await gate;
    }
    QCoro::Task<> refresh() override
    {
        ++refreshCalls;
        co_return;
    }
    QCoro::Task<> refreshOnResume() override
    {
        ++refreshOnResumeCalls;
        co_return;
    }
    void invalidate() override
    {
        ++invalidateCalls;
        setConfig(std::nullopt);
    }

    Completion<> initialized;
    int initializeCalls = 0;
    int refreshCalls = 0;
    int refreshOnResumeCalls = 0;
    int invalidateCalls = 0;

private:
    std::optional<CachedAppConfig> m_config;
    PendingWaits m_waits;  // a test that ends before settling a wait ends it with the fake
};

}  // namespace tavix::testing
