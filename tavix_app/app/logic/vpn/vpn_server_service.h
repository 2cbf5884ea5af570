#pragma once

#include "domain/src/entity/pagination_model.h"
#include "domain/src/entity/server_model.h"
#include "domain/src/entity/speedtest_model.h"
#include "domain/src/repositories/request_map.h"
#include "tavix_app/app/logic/vpn/request_failure_handler.h"
#include "tavix_app/app/logic/vpn/vpn_use_cases.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>

#include <optional>

namespace tavix {

// The servers of the three access classes found by one address search.
struct ServerLists {
    QList<ServerModel> freeServers;
    QList<ServerModel> premiumServers;
    QList<ServerModel> privateServers;
};

// The service's active VPN servers by access class, their favourites and one speed test per server.
class VpnServerService : public QObject {
    Q_OBJECT
public:
    VpnServerService(VpnUseCases useCases, RequestFailureHandler& failures, QObject* parent = nullptr);

    const QList<ServerModel>& freeServers() const { return m_freeServers; }
    const QList<ServerModel>& premiumServers() const { return m_premiumServers; }
    const QList<ServerModel>& privateServers() const { return m_privateServers; }
    const QList<ServerModel>& favouriteFreeServers() const { return m_favouriteFreeServers; }
    const QList<ServerModel>& favouritePremiumServers() const { return m_favouritePremiumServers; }
    const QList<ServerModel>& favouritePrivateServers() const { return m_favouritePrivateServers; }
    // Keyed by the server id in decimal; an entry, once made, stays.
    const QMap<QString, SpeedtestModel>& speedTests() const { return m_speedTests; }

    QCoro::Task<bool> fetchFreeServers();
    QCoro::Task<bool> fetchPremiumServers();
    QCoro::Task<bool> fetchPrivateServers();
    QCoro::Task<> fetchFreeFavouritesServers();
    QCoro::Task<> fetchPremiumFavouritesServers();
    QCoro::Task<> fetchPrivateFavouritesServers();
    QCoro::Task<> fetchServerSpeedtest(qint64 serverId);
    QCoro::Task<bool> setFavouriteServer(bool add, RequestFailureHandler::OnError onError, ServerModel server);
    void updateFavourite(qint64 serverId, bool isFavourite);
    QCoro::Task<std::optional<ServerLists>> searchServersByIp(QString address);

    // The servers of the list marked as favourites, in list order.
    static QList<ServerModel> favouritesOf(const QList<ServerModel>& servers);
    // The list query of one class; the flags and the address are left out when not given.
    static QueryMap serverQuery(std::optional<bool> forFreeUse, std::optional<bool> isPrivate, const QString& ip = {});
    // Every page of `query`, merged by id and sorted by country, then id; nothing when a page failed.
    QCoro::Task<std::optional<QList<ServerModel>>> fetchAllPages(QueryMap query);

signals:
    void changed();

private:
    QCoro::Task<bool> loadClass(QList<ServerModel>& list, QueryMap query);
    void startSpeedTests(const QList<ServerModel>& servers);
    void refillFavourites();

    VpnUseCases m_useCases;
    RequestFailureHandler& m_failures;
    QList<ServerModel> m_freeServers;
    QList<ServerModel> m_premiumServers;
    QList<ServerModel> m_privateServers;
    QList<ServerModel> m_favouriteFreeServers;
    QList<ServerModel> m_favouritePremiumServers;
    QList<ServerModel> m_favouritePrivateServers;
    QMap<QString, SpeedtestModel> m_speedTests;
    QSet<qint64> m_speedtestsInFlight;
};

}  // namespace tavix
