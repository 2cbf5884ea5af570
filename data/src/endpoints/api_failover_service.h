#pragma once

#include "data/src/repositories/source/remote/client/base/api_failover_provider.h"
#include "domain/src/repositories/endpoint_connection_repository.h"
#include "shared/async/shared_op.h"
#include "shared/state/liveness.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace tavix {

class CancelToken;
class ConnectivityChecker;
class EndpointLocalDataSource;
class EndpointRemoteDataSource;
class EndpointRepositoryImpl;

// Chooses the working API base among the built-in bases and the catalog's API origins; after a
// network failure it pings the other candidates at once and moves to the first that answers.
// A base found is stored for later runs only while the VPN is known to be off and unchanged.
class ApiFailoverService : public EndpointConnectionRepository, public ApiFailoverProvider {
public:
    // `productionBase` ends in "/api"; `builtInOrigins` are HTTPS origins (the dedicated API host,
    // then the web-panel host), each taken as origin + "/api".
    ApiFailoverService(std::shared_ptr<EndpointRepositoryImpl> catalog, std::shared_ptr<EndpointLocalDataSource> local,
                       std::shared_ptr<EndpointRemoteDataSource> remote, std::shared_ptr<ConnectivityChecker> connectivity,
                       QString productionBase, const QStringList& builtInOrigins);
    // Cancels the probes still running; a search in progress ends without touching the service.
    ~ApiFailoverService() override;

    // Built-in origins of this build (build settings).
    static QStringList builtInOriginsFromBuildSettings();

    const QString& productionBase() const override { return m_productionBase; }
    QStringList candidates() const;
    QString current() const;
    ApiBaseChanges& changes() override { return m_changes; }
    bool enabled() const override;
    std::shared_ptr<Interceptor> createInterceptor(std::shared_ptr<HttpClient> httpClient,
                                                   std::shared_ptr<DevConfig> devConfig) override;

    void updateVpnState(bool active);
    QCoro::Task<std::optional<QString>> recover(QString failedBase);
    QCoro::Task<bool> verifyAfterImport() override;
    QCoro::Task<bool> hasNetwork();

    // origin + "/api" of an HTTPS origin; none when the text breaks the origin rule.
    static std::optional<QString> parseOrigin(const QString& text);

private:
    QCoro::Task<std::optional<QString>> findReplacement(QString failedBase);
    QCoro::Task<std::optional<QString>> probeCandidates(std::optional<QString> leaveOut);
    QCoro::Task<> select(QString base, qint64 generation);

    std::shared_ptr<EndpointRepositoryImpl> m_catalog;
    std::shared_ptr<EndpointLocalDataSource> m_local;
    std::shared_ptr<EndpointRemoteDataSource> m_remote;
    std::shared_ptr<ConnectivityChecker> m_connectivity;
    QString m_productionBase;
    QStringList m_builtInBases;
    std::optional<QString> m_selected;
    bool m_vpnStateKnown = false;
    bool m_vpnActive = true;
    qint64 m_vpnGeneration = 0;
    SharedOp<std::optional<QString>> m_recovery;
    ApiBaseChanges m_changes;
    std::shared_ptr<CancelToken> m_lifetime;
    std::optional<Liveness> m_liveness{std::in_place};  // dropped first when the service goes
};

}  // namespace tavix
