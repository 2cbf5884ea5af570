#pragma once

#include "tavix_app/app/app_config/app_config_source.h"

#include "shared/async/generation.h"
#include "shared/async/shared_op.h"
#include "shared/async/timer_service.h"
#include "shared/state/liveness.h"

#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace tavix {

class AppConfigService;

// The remote configuration in force: the cached copy at start-up, then refreshed by its
// time-to-live or, after failures, by a back-off; a client error of the server stops refreshing
// until the next invalidation.
class AppConfigStore final : public AppConfigSource {
    Q_OBJECT
    // Raised on every change of the configuration, so views re-read their links.
    Q_PROPERTY(int revision READ revision NOTIFY configChanged)
public:
    using LinkSelector = std::function<std::optional<QString>(const AppLinksConfig&)>;

    static constexpr std::chrono::seconds retryBase{60};
    static constexpr std::chrono::seconds retryCap{1800};

    AppConfigStore(std::shared_ptr<AppConfigService> service, TimerService& timers, QObject* parent = nullptr);
    ~AppConfigStore() override;

    std::optional<CachedAppConfig> config() const override { return m_config; }
    int revision() const { return m_revision; }

    QCoro::Task<> initialize() override;
    QCoro::Task<> refresh() override;
    QCoro::Task<> refreshOnResume() override;
    void invalidate() override;

    // A configured https link without user information; the fallback counts only while no
    // configuration is held.
    std::optional<QUrl> externalLink(const LinkSelector& select, const std::optional<QString>& fallback = {}) const;
    // The same for views, by the link's name ("plans", "site", ...); an empty address for none.
    Q_INVOKABLE QUrl link(const QString& name, const QString& fallback = QString()) const;

    // Refresh state, for the coordinators' and the start-up's diagnostics.
    bool isStopped() const { return m_stopped; }
    int failureCount() const { return m_failureCount; }
    bool isRefreshScheduled() const { return m_refreshTimer.isActive(); }

private:
    QCoro::Task<> _initialize();
    QCoro::Task<> _refresh(Generation::Token g);
    void _scheduleRefresh(bool afterFailure);
    std::chrono::milliseconds delayAfterSuccess() const;
    void setConfig(std::optional<CachedAppConfig> config);

    std::shared_ptr<AppConfigService> m_service;
    TimerService* m_timers;
    std::optional<CachedAppConfig> m_config;
    int m_revision = 0;
    SharedOp<> m_initializeOp{SharedOp<>::Keep::firstRun};
    SharedOp<> m_inFlight;
    TimerHandle m_refreshTimer;
    Generation m_generation;
    int m_failureCount = 0;
    bool m_stopped = false;
    Liveness m_liveness;
};

}  // namespace tavix
