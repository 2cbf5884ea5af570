#pragma once

#include "data/src/repositories/model/endpoint_manifest_data.h"
#include "domain/src/repositories/endpoint_repository.h"
#include "shared/async/serial_queue.h"
#include "shared/async/shared_op.h"
#include "shared/constants/flavor.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

namespace tavix {

class Clock;
class ConnectivityChecker;
class DevConfig;
class EndpointLocalDataSource;
class EndpointRemoteDataSource;

// Deployment values of the catalog (build settings by default).
struct EndpointBuiltIns {
    QStringList mirrors;  // the two built-in mirrors of "endpoints.json", in order
    QString panelOrigin;
    QString telegramUrl;
    Flavor flavor = Flavor::production;

    static EndpointBuiltIns fromBuildSettings();
};

// The signed endpoint catalog: loads the stored one, refreshes it from the mirrors, accepts
// recovery codes, and offers its API origins and web-panel origin. Nothing unsigned is used.
class EndpointRepositoryImpl : public EndpointRepository {
public:
    static constexpr qint64 freshForMs = 21'600'000;  // six hours

    EndpointRepositoryImpl(std::shared_ptr<EndpointLocalDataSource> local, std::shared_ptr<DevConfig> devConfig,
                           std::shared_ptr<EndpointRemoteDataSource> remote, std::shared_ptr<ConnectivityChecker> connectivity,
                           const Clock& clock, EndpointBuiltIns builtIns = EndpointBuiltIns::fromBuildSettings());

    QCoro::Task<> initialize() override;
    QCoro::Task<bool> importCode(QString code) override;
    bool canImport() const override;
    QString panelOrigin() const override;
    QUrl telegramUrl() const override;

    QCoro::Task<> refresh();
    bool hasTrustedKeys() const;
    // The valid catalog's API origins in order; empty while no valid catalog is held.
    QList<QUrl> api() const;
    bool isManifestValid() const;
    const std::optional<EndpointManifestData>& heldManifest() const { return m_held; }

private:
    using Downloaded = std::optional<std::pair<EndpointManifestData, QString>>;

    std::optional<EndpointManifestData> verifyOrNone(const QString& text, bool allowExpired) const;
    QCoro::Task<> fetchMirrors();
    QCoro::Task<Downloaded> download(QUrl mirror);
    QCoro::Task<bool> accept(EndpointManifestData catalog, QString text, bool acceptUnchanged);
    QCoro::Task<bool> acceptNow(EndpointManifestData catalog, QString text, bool acceptUnchanged);
    QCoro::Task<> markCheckedIfCurrent(EndpointManifestData catalog);
    QCoro::Task<> markCheckedIfCurrentNow(EndpointManifestData catalog);
    QCoro::Task<> saveCheckedNow();

    std::shared_ptr<EndpointLocalDataSource> m_local;
    std::shared_ptr<DevConfig> m_devConfig;
    std::shared_ptr<EndpointRemoteDataSource> m_remote;
    std::shared_ptr<ConnectivityChecker> m_connectivity;
    const Clock& m_clock;
    EndpointBuiltIns m_builtIns;
    QUrl m_telegramUrl;
    std::optional<EndpointManifestData> m_held;
    SharedOp<> m_refresh;
    SerialQueue m_acceptChain;
};

}  // namespace tavix
