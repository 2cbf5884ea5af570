#pragma once

#include "data/src/repositories/source/preference/app_config_local_data_source.h"
#include "domain/src/repositories/app_config_repository.h"

#include <memory>

namespace tavix {

class AppConfigRemoteDataSource;
class Clock;

// The remote configuration and its cache bound to a context. Only the most recently started
// fetch may write the cache, and a fetch whose context changed while it ran yields nothing.
class AppConfigRepositoryImpl final : public AppConfigRepository {
public:
    static inline const QString platform = QStringLiteral("windows");

    AppConfigRepositoryImpl(std::shared_ptr<AppConfigRemoteDataSource> remote, std::shared_ptr<AppConfigLocalDataSource> local,
                            const Clock& clock);

    QCoro::Task<Either<std::optional<CachedAppConfig>>> fetch(qint64 build, std::optional<QString> deviceId,
                                                               QString version) override;
    QCoro::Task<std::optional<CachedAppConfig>> readCached(qint64 build, std::optional<QString> deviceId,
                                                           QString version) override;

private:
    AppConfigQuery buildQuery(qint64 build, const std::optional<QString>& deviceId, const QString& version) const;
    QCoro::Task<std::optional<CachedAppConfig>> fetchNow(qint64 build, std::optional<QString> deviceId, QString version);

    std::shared_ptr<AppConfigRemoteDataSource> m_remote;
    std::shared_ptr<AppConfigLocalDataSource> m_local;
    const Clock& m_clock;
    quint64 m_fetchCounter = 0;
};

}  // namespace tavix
