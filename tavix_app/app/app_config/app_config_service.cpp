/*
 * Works out what identifies the running build and hands it to the fetch use case. readCached() and
 * _refresh() take the same path: version text to BuildInfo, then the device id, then the use case.
 * An unusable build number ends either call early with no configuration, while a missing device id
 * does not.
 */
#include "tavix_app/app/app_config/app_config_service.h"

#include "domain/src/use_cases/app_config/fetch_app_config_use_case.h"
#include "domain/src/use_cases/client_log/read_client_log_device_id_use_case.h"

#include <QCoreApplication>

namespace tavix {

AppConfigService::PackageInfo AppConfigService::systemPackageInfo()
{
    // For "1.5.1+151" the plus is at index 5, so left(5) gives "1.5.1" and mid(6) gives "151".
    // Without a plus the build number stays empty, which _packageInfo() turns into nullopt.
    const QString full = QCoreApplication::applicationVersion();
    const qsizetype plus = full.indexOf(QLatin1Char('+'));
    if (plus < 0) {
        return PackageInfo{full, QString()};
    }
    return PackageInfo{full.left(plus), full.mid(plus + 1)};
}

AppConfigService::AppConfigService(std::shared_ptr<FetchAppConfigUseCase> fetch,
                                   std::shared_ptr<ReadClientLogDeviceIdUseCase> deviceId,
                                   PackageInfoSource packageInfo)
    : m_fetch(std::move(fetch)), m_deviceId(std::move(deviceId)), m_packageInfo(std::move(packageInfo))
{
}

std::optional<AppConfigService::BuildInfo> AppConfigService::_packageInfo() const
{
    const PackageInfo info = m_packageInfo();
    bool ok = false;
    const qint64 build = info.buildNumber.toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return BuildInfo{info.version, build};
}

QCoro::Task<std::optional<QString>> AppConfigService::_resolveDeviceId()
{
    try {
        Either<QString> id = co_await m_deviceId->execute();
        // An error result falls through to nullopt, just as an exception does.
        if (id) {
            co_return *id;
        }
    } catch (...) {
        // The query then goes without a device id.
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<CachedAppConfig>> AppConfigService::readCached()
{
    const std::optional<BuildInfo> info = _packageInfo();
    if (!info) {
        co_return std::nullopt;
    }
    std::optional<QString> deviceId = co_await _resolveDeviceId();
    co_return co_await m_fetch->readCached(info->build, std::move(deviceId), info->version);
}

QCoro::Task<Either<std::optional<CachedAppConfig>>> AppConfigService::_refresh()
{
    const std::optional<BuildInfo> info = _packageInfo();
    if (!info) {
        // A success without a value, not an error; AppConfigStore still counts it as a failed try
        // and schedules a retry.
        co_return std::optional<CachedAppConfig>();
    }
    std::optional<QString> deviceId = co_await _resolveDeviceId();
    co_return co_await m_fetch->execute(info->build, std::move(deviceId), info->version);
}

}  // namespace tavix
