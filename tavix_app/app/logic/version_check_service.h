#pragma once

#include <QCoro/QCoroTask>
#include <QMetaType>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace tavix {

class AppConfigSource;
class NavigationService;
class PreferencesStore;
class TimerService;
class UrlLauncher;

enum class VersionCheckResult { forceUpdate, softUpdate, upToDate };

struct VersionCheckData {
    VersionCheckResult result = VersionCheckResult::upToDate;
    QString latestVersion;
    std::optional<QString> latestLabel;

    bool operator==(const VersionCheckData&) const = default;
};

// Whether this build must, may or need not be updated, as the remote configuration's update
// section says; the installed version is not compared. An optional update is offered once a day.
class VersionCheckService {
public:
    static constexpr auto initializeLimit = std::chrono::seconds(5);
    static constexpr qint64 snoozeMs = 24LL * 60 * 60 * 1000;

    VersionCheckService(std::shared_ptr<AppConfigSource> appConfig, std::shared_ptr<PreferencesStore> preferences,
                        TimerService& timers, std::shared_ptr<UrlLauncher> urlLauncher, NavigationService* navigation,
                        QString websiteUrl);

    // Never fails: anything that goes wrong gives upToDate.
    QCoro::Task<VersionCheckData> check();
    QCoro::Task<> showSoftUpdateDialog(VersionCheckData data);
    QCoro::Task<> ignoreSoftUpdate(QString label);
    // Opens the store link when it is a usable https URL, else the web site. Never fails.
    QCoro::Task<> launchStore();

private:
    QCoro::Task<VersionCheckData> evaluate();
    bool _isSoftUpdateSnoozed(const QString& label) const;

    std::shared_ptr<AppConfigSource> m_appConfig;
    std::shared_ptr<PreferencesStore> m_preferences;
    TimerService& m_timers;
    std::shared_ptr<UrlLauncher> m_urlLauncher;
    NavigationService* m_navigation;
    QString m_websiteUrl;
};

}  // namespace tavix

Q_DECLARE_METATYPE(tavix::VersionCheckData)
