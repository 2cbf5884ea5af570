/*
 * Builds the VPN network requests and sends them through the shared RestApiClient. Queries go
 * through QueryMapEncoder, while ids travel in a JSON body or in the path. Replies without a
 * decoder are returned as raw JSON for the caller to interpret.
 */
#include "data/src/repositories/source/remote/vpn_remote_service.h"

#include "data/src/repositories/source/remote/client/base/rest_api_client.h"
#include "data/src/repositories/source/remote/query_map_encoder.h"

namespace tavix {

VPNApiService::VPNApiService(std::shared_ptr<RestApiClient> client) : m_client(std::move(client)) {}

// Automatic choice wins: with isAuto set, both ids are ignored. Otherwise (false, 5, 9) gives
// {"country_id":5,"vpn_server_id":9} and (false, 5, 0) gives {"country_id":5}.
QJsonObject VPNApiService::startBody(bool isAuto, qint64 countryId, qint64 vpnServerId)
{
    if (isAuto) {
        return {{QStringLiteral("auto"), true}};
    }
    QJsonObject body{{QStringLiteral("country_id"), countryId}};
    // Zero or a negative id means no particular server, so the key is left out rather than sent as
    // 0. The country id gets no such check and goes out as given.
    if (vpnServerId > 0) {
        body.insert(QStringLiteral("vpn_server_id"), vpnServerId);
    }
    return body;
}

QCoro::Task<ItemArrayResponse<ServerData>> VPNApiService::fetchVPNServers(QueryMap query)
{
    RequestArgs args;
    args.queryParameters = QueryMapEncoder::toParameters(query);
    // Goes together with the ItemArrayResponse result; the decoder below reads one server at a
    // time.
    args.successResponseMapperType = SuccessResponseMapperType::itemArray;
    return m_client->request<ItemArrayResponse<ServerData>>(RestMethod::get, QStringLiteral("/network_node"), args,
                                                                Decoder<ServerData>(&ServerData::fromJson));
}

QCoro::Task<QJsonObject> VPNApiService::setVPNConfig(bool isAuto, qint64 countryId, qint64 vpnServerId)
{
    RequestArgs args;
    args.body = startBody(isAuto, countryId, vpnServerId);
    return m_client->request<QJsonObject>(RestMethod::post, QStringLiteral("/network/start"), args);
}

QCoro::Task<QJsonValue> VPNApiService::setDisconnect()
{
    return m_client->request<QJsonValue>(RestMethod::post, QStringLiteral("/network/stop"));
}

QCoro::Task<QJsonValue> VPNApiService::fetchHealthcheck(QueryMap query)
{
    RequestArgs args;
    args.queryParameters = QueryMapEncoder::toParameters(query);
    return m_client->request<QJsonValue>(RestMethod::get, QStringLiteral("/system/status"), args);
}

QCoro::Task<SpeedtestData> VPNApiService::fetchServerSpeedtest(qint64 serverId)
{
    RequestArgs args;
    args.body = QJsonObject{{QStringLiteral("vpn_server_id"), serverId}};
    // Set for this request alone; the others here keep the default. The caller still gets the
    // failure.
    args.reportErrorsToTracker = false;
    return m_client->request<SpeedtestData>(RestMethod::post, QStringLiteral("/network/test_speed"), args,
                                                 Decoder<SpeedtestData>(&SpeedtestData::fromJson));
}

QCoro::Task<QJsonValue> VPNApiService::setFavouritesServer(qint64 serverId, bool add)
{
    if (add) {
        RequestArgs args;
        args.body = QJsonObject{{QStringLiteral("server_id"), serverId}};
        return m_client->request<QJsonValue>(RestMethod::post, QStringLiteral("/favorites/servers"), args);
    }
    // The id moves from the body to the path for removal: server 12 gives DELETE
    // /favorites/servers/12.
    return m_client->request<QJsonValue>(RestMethod::delete_,
                                                     QStringLiteral("/favorites/servers/") + QString::number(serverId));
}

}  // namespace tavix
