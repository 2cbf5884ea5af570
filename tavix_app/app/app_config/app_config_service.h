#pragma once

#include "domain/src/entity/app_config.h"
#include "shared/errors/either.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavix {

class FetchAppConfigUseCase;
class ReadClientLogDeviceIdUseCase;

// Reads the remote configuration of this very build (version, build number, client-log device id).
class AppConfigService {
public:
    struct PackageInfo {
        QString version;      // "1.5.1"
        QString buildNumber;  // "151"
    };
    using PackageInfoSource = std::function<PackageInfo()>;

    // The application's version information ("1.5.1+151" in the application version text).
    static PackageInfo systemPackageInfo();

    AppConfigService(std::shared_ptr<FetchAppConfigUseCase> fetch, std::shared_ptr<ReadClientLogDeviceIdUseCase> deviceId,
                     PackageInfoSource packageInfo = systemPackageInfo);

    // The cached configuration for this build, or none.
    QCoro::Task<std::optional<CachedAppConfig>> readCached();
    // The fresh configuration; none when the query context moved on or the build number is unusable.
    QCoro::Task<Either<std::optional<CachedAppConfig>>> _refresh();

private:
    struct BuildInfo {
        QString version;
        qint64 build;
    };
    std::optional<BuildInfo> _packageInfo() const;
    QCoro::Task<std::optional<QString>> _resolveDeviceId();

    std::shared_ptr<FetchAppConfigUseCase> m_fetch;
    std::shared_ptr<ReadClientLogDeviceIdUseCase> m_deviceId;
    PackageInfoSource m_packageInfo;
};

}  // namespace tavix
