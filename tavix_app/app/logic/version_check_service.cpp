/*
 * Turns the update section of the remote configuration into a verdict for the user interface and
 * remembers when an optional update was put off. `check` wraps `evaluate`, which builds a label
 * for the offered version. That label travels in the result and, handed back to
 * `ignoreSoftUpdate`, is stored with the time; the next evaluation compares both. `launchStore`
 * works from the configuration held at that moment and needs no earlier check.
 */
#include "tavix_app/app/logic/version_check_service.h"

#include "data/src/repositories/source/preference/preferences_store.h"
#include "shared/async/with_timeout.h"
#include "shared/errors/describe_error.h"
#include "shared/log/log.h"
#include "tavix_app/app/app_config/app_config_source.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/url_launcher.h"

#include <QUrl>

namespace tavix {

namespace {

// These two entries belong together: the snooze counts only when both can be read, so renaming
// either key forgets a dismissal already stored.
const QString dismissedVersionKey = QStringLiteral("soft_update_dismissed_version");
const QString dismissedAtKey = QStringLiteral("soft_update_dismissed_at_ms");

}  // namespace

VersionCheckService::VersionCheckService(std::shared_ptr<AppConfigSource> appConfig,
                                         std::shared_ptr<PreferencesStore> preferences, TimerService& timers,
                                         std::shared_ptr<UrlLauncher> urlLauncher, NavigationService* navigation,
                                         QString websiteUrl)
    : m_appConfig(std::move(appConfig)),
      m_preferences(std::move(preferences)),
      m_timers(timers),
      m_urlLauncher(std::move(urlLauncher)),
      m_navigation(navigation),
      m_websiteUrl(std::move(websiteUrl))
{
}

QCoro::Task<VersionCheckData> VersionCheckService::check()
{
    try {
        // Awaited inside the `try` so that a failure within the coroutine, a load error included,
        // surfaces here and not in the caller.
        co_return co_await evaluate();
    } catch (...) {
        Log::d(QStringLiteral("VersionCheck failed, skipping: ") + describeError(std::current_exception()));
    }
    co_return VersionCheckData{};
}

QCoro::Task<VersionCheckData> VersionCheckService::evaluate()
{
    // The time-out abandons the load, which runs on; a cached configuration still counts.
    co_await withTimeout(m_timers, initializeLimit, m_appConfig->initialize());
    // Kept in a local because `update` below refers into it.
    const auto cached = m_appConfig->config();
    if (!cached) {
        co_return VersionCheckData{};
    }
    const AppUpdateConfig& update = cached->config.update;
    const QString latestVersion = update.latestVersion.value_or(QString());
    // Version 2.4.0 with build 31 gives "2.4.0+31", without a build just "2.4.0". A new build of
    // the same version is thus a new label and is offered despite an earlier dismissal.
    const QString label = update.latestBuild ? latestVersion + u'+' + QString::number(*update.latestBuild) : latestVersion;
    VersionCheckResult result = VersionCheckResult::upToDate;
    if (update.status == AppUpdateStatus::requiredUpdate) {
        result = VersionCheckResult::forceUpdate;
    } else if (update.status == AppUpdateStatus::optional) {
        result = VersionCheckResult::softUpdate;
    }
    // The snooze is consulted for optional updates only, so a required one gets through whatever
    // was dismissed. A snoozed update is reported as upToDate, without a label.
    if (result == VersionCheckResult::upToDate
        || (result == VersionCheckResult::softUpdate && _isSoftUpdateSnoozed(label))) {
        co_return VersionCheckData{VersionCheckResult::upToDate, latestVersion, std::nullopt};
    }
    co_return VersionCheckData{result, latestVersion, label};
}

bool VersionCheckService::_isSoftUpdateSnoozed(const QString& label) const
{
    if (label.isEmpty()) {
        return false;
    }
    const auto version = m_preferences->getString(dismissedVersionKey);
    const auto at = m_preferences->getInt(dismissedAtKey);
    if (!version || !at) {
        return false;
    }
    // Dismissed at 1,000,000 ms, a label stays hidden up to 87,399,999 ms and is offered again
    // from 87,400,000 ms. Another label ends the snooze at once.
    return *version == label && m_timers.now().toMSecsSinceEpoch() - *at < snoozeMs;
}

QCoro::Task<> VersionCheckService::showSoftUpdateDialog(VersionCheckData data)
{
    if (m_navigation == nullptr) {
        co_return;
    }
    DialogRequest request;
    request.component = QStringLiteral("SoftUpdateDialog");
    request.properties.insert(QStringLiteral("versionCheckData"), QVariant::fromValue(data));
    request.barrierDismissible = true;
    co_await m_navigation->showAlertDialog(std::move(request));
}

QCoro::Task<> VersionCheckService::ignoreSoftUpdate(QString label)
{
    if (label.isEmpty()) {
        co_return;
    }
    co_await m_preferences->setString(dismissedVersionKey, label);
    co_await m_preferences->setInt(dismissedAtKey, m_timers.now().toMSecsSinceEpoch());
}

QCoro::Task<> VersionCheckService::launchStore()
{
    try {
        const auto cached = m_appConfig->config();
        // A missing configuration or link gives an empty URL, which fails the test below and leads
        // to the web site.
        const QUrl storeUrl(cached ? cached->config.update.storeUrl.value_or(QString()) : QString(), QUrl::StrictMode);
        if (storeUrl.isValid() && !storeUrl.authority().isEmpty() && storeUrl.scheme() == u"https") {
            // Has its own `try` so that an error while opening the store link, like a plain false,
            // still reaches the web site below.
            try {
                const bool opened = co_await m_urlLauncher->launch(storeUrl);
                if (opened) {
                    co_return;
                }
            } catch (...) {
                Log::d(QStringLiteral("VersionCheck: failed to open update URL: ") + describeError(std::current_exception()));
            }
        }
        co_await m_urlLauncher->launch(QUrl(m_websiteUrl));
    } catch (...) {
        Log::d(QStringLiteral("VersionCheck: failed to open store: ") + describeError(std::current_exception()));
    }
}

}  // namespace tavix
