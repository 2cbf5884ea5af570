#pragma once

#include "data/src/repositories/model/server_data.h"
#include "data/src/repositories/model/speedtest_data.h"
#include "data/src/repositories/source/remote/client/base/item_array_response.h"
#include "domain/src/repositories/request_map.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>

#include <memory>

namespace tavix {

class RestApiClient;

// The VPN network requests. Each throws the REST client's RemoteException when it fails.
class VPNApiService {
public:
    explicit VPNApiService(std::shared_ptr<RestApiClient> client);
    virtual ~VPNApiService() = default;

    virtual QCoro::Task<ItemArrayResponse<ServerData>> fetchVPNServers(QueryMap query);
    // {"auto": true}, or the country with the server when one (> 0) is chosen.
    virtual QCoro::Task<QJsonObject> setVPNConfig(bool isAuto, qint64 countryId, qint64 vpnServerId);
    virtual QCoro::Task<QJsonValue> setDisconnect();
    virtual QCoro::Task<QJsonValue> fetchHealthcheck(QueryMap query);
    // Its failures are never reported to the error tracker.
    virtual QCoro::Task<SpeedtestData> fetchServerSpeedtest(qint64 serverId);
    // Adds with POST, removes with a DELETE without body.
    virtual QCoro::Task<QJsonValue> setFavouritesServer(qint64 serverId, bool add);

    static QJsonObject startBody(bool isAuto, qint64 countryId, qint64 vpnServerId);

private:
    std::shared_ptr<RestApiClient> m_client;
};

}  // namespace tavix
