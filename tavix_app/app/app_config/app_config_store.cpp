/*
 * Holds the remote configuration in memory and keeps it fresh. initialize() takes the cached copy
 * and then refreshes; a refresh that is still current at its end arms one timer for the next,
 * unless a 4xx answer stopped the cycle. Runs carry a generation token, and invalidate() or a
 * newer refresh makes older tokens stale, so a late answer can neither bring back a dropped
 * configuration nor arm a timer. After an await, members are touched only once the liveness token
 * has been checked.
 */
#include "tavix_app/app/app_config/app_config_store.h"

#include "tavix_app/app/app_config/app_config_service.h"

#include "shared/async/spawn.h"
#include "shared/state/action_scope.h"

#include <algorithm>

namespace tavix {

namespace {

std::optional<QString> linkByName(const AppLinksConfig& links, const QString& name)
{
    std::optional<QString> found;
    // Each descriptor pairs a name with a member pointer, and the fold below tries them all; an
    // unknown name leaves the result at nullopt.
    const auto match = [&](const auto& field) {
        if (name == QLatin1String(field.name)) {
            found = links.*field.member;
        }
    };
    std::apply([&](const auto&... field) { (match(field), ...); }, AppLinksConfig::fields());
    return found;
}

}  // namespace

AppConfigStore::AppConfigStore(std::shared_ptr<AppConfigService> service, TimerService& timers, QObject* parent)
    : AppConfigSource(parent), m_service(std::move(service)), m_timers(&timers)
{
}

AppConfigStore::~AppConfigStore() = default;

QCoro::Task<> AppConfigStore::initialize()
{
    return m_initializeOp.run([this]() { return _initialize(); });
}

QCoro::Task<> AppConfigStore::_initialize()
{
    const LivenessToken alive = m_liveness.token();
    const Generation::Token g = m_generation.current();
    std::optional<CachedAppConfig> cached;
    try {
        cached = co_await m_service->readCached();
    } catch (...) {
        // No cached copy, then.
    }
    // The store may be destroyed while the read is suspended, so this check comes before any use
    // of a member.
    if (!alive) {
        co_return;
    }
    // An invalidate() or another refresh() during the read makes g stale: the cached copy must not
    // overwrite the newer state, and no further refresh is started.
    if (cached && m_generation.isCurrent(g)) {
        runInAction([&]() { setConfig(std::move(cached)); });
    }
    if (m_generation.isCurrent(g)) {
        co_await refresh();
    }
}

QCoro::Task<> AppConfigStore::refresh()
{
    if (m_stopped) {
        co_return;
    }
    SharedOp<>::Factory start = []() -> QCoro::Task<> { co_return; };  // joining: never called
    // Only the caller that starts a run takes a new generation. If a joining caller did so too,
    // the running request would count as overtaken and its answer would be lost.
    if (!m_inFlight.hasStarted()) {
        m_refreshTimer.cancel();
        const Generation::Token g = m_generation.next();
        start = [this, g]() { return _refresh(g); };
    }
    co_await m_inFlight.run(std::move(start));
}

QCoro::Task<> AppConfigStore::_refresh(Generation::Token g)
{
    const LivenessToken alive = m_liveness.token();
    bool success = false;
    try {
        Either<std::optional<CachedAppConfig>> result = co_await m_service->_refresh();
        if (!alive) {
            co_return;
        }
        // A success without a value passes both branches by and is counted below as a failure.
        if (result && result->has_value() && m_generation.isCurrent(g)) {
            runInAction([&]() { setConfig(std::move(*result)); });
            m_failureCount = 0;
            success = true;
        } else if (!result) {
            const std::optional<int> status = result.error().httpErrorCode();
            if (status && *status >= 400 && *status <= 499 && m_generation.isCurrent(g)) {
                // Blocks refresh() until invalidate() clears it; neither the failure count nor the
                // timer is touched for this answer.
                m_stopped = true;
            }
        }
    } catch (...) {
        // A plain failure.
    }
    if (!alive || !m_generation.isCurrent(g)) {
        co_return;  // overtaken: changes nothing, schedules nothing
    }
    if (!success && !m_stopped) {
        ++m_failureCount;
    }
    if (!m_stopped) {
        _scheduleRefresh(!success);
    }
}

void AppConfigStore::_scheduleRefresh(bool afterFailure)
{
    m_refreshTimer.cancel();
    std::chrono::milliseconds delay = retryBase;
    if (afterFailure) {
        // The wait doubles with each failure in a row: 60 s after the first, 120 s after the
        // second, 960 s after the fifth; the sixth would give 1920 s and is cut to 1800 s. The
        // clamp keeps the shift small however long the failures last.
        const int k = std::clamp(m_failureCount - 1, 0, 6);
        delay = std::min<std::chrono::milliseconds>(retryBase * (1 << k), retryCap);
    } else {
        delay = delayAfterSuccess();
    }
    m_refreshTimer = m_timers->singleShot(delay, [this]() { spawn(refresh(), QStringLiteral("AppConfigStore.refresh")); });
}

std::chrono::milliseconds AppConfigStore::delayAfterSuccess() const
{
    if (!m_config) {
        return retryBase;
    }
    QDateTime due = m_config->fetchedAt.addSecs(m_config->config.ttl.count());
    const std::optional<QDateTime>& until = m_config->config.logsOverrideUntil;
    // The earlier of the two times wins. Fetched at 12:00 with a ttl of 3600 s and an override
    // until 12:20, a call at 12:05 waits 15 minutes; a time already past gives retryBase, so
    // refreshes never follow each other without a pause.
    if (until && until->isValid() && *until < due) {
        due = *until;
    }
    const QDateTime now = m_timers->now();
    if (due.isValid() && due > now) {
        return std::chrono::milliseconds(now.msecsTo(due));
    }
    return retryBase;
}

QCoro::Task<> AppConfigStore::refreshOnResume()
{
    const LivenessToken alive = m_liveness.token();
    // The first load has to finish first, or m_config could still be empty although a cached copy
    // exists.
    co_await initialize();
    if (!alive) {
        co_return;
    }
    if (m_config && !m_config->isExpired(m_timers->now())) {
        co_return;
    }
    co_await refresh();
}

void AppConfigStore::invalidate()
{
    // The running request becomes stale before its slot is freed, so the refresh() that may follow
    // starts a new request instead of joining the old one.
    m_generation.invalidate();
    m_stopped = false;
    m_failureCount = 0;
    m_refreshTimer.cancel();
    m_inFlight.reset();  // the running request goes on; the generation drops its outcome
    runInAction([&]() { setConfig(std::nullopt); });
}

std::optional<QUrl> AppConfigStore::externalLink(const LinkSelector& select, const std::optional<QString>& fallback) const
{
    // Once a configuration is held, a link missing from it means no link; the fallback is not
    // consulted.
    const std::optional<QString> raw = m_config ? select(m_config->config.links) : fallback;
    if (!raw) {
        return std::nullopt;
    }
    const QUrl url(*raw, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

QUrl AppConfigStore::link(const QString& name, const QString& fallback) const
{
    const std::optional<QUrl> url = externalLink([&](const AppLinksConfig& links) { return linkByName(links, name); },
                                                 fallback.isEmpty() ? std::nullopt : std::optional<QString>(fallback));
    return url.value_or(QUrl());
}

void AppConfigStore::setConfig(std::optional<CachedAppConfig> config)
{
    setState(m_config, std::move(config), [this]() {
        // Raised before the signal, so a view that reads the revision on the notification gets the
        // new number.
        ++m_revision;
        emit configChanged();
    });
}

}  // namespace tavix
