#pragma once
#include "standins/service/src/api/plan_records.h"
#include "standins/service/src/core/route_table.h"
#include "standins/service/src/core/service_context.h"

namespace tavix::standin {

// Servers, countries, favourites, the VPN start and stop, speed test, service status and the
// subscription documents the start hands out.
class NetworkEndpoints {
public:
    explicit NetworkEndpoints(ServiceContext& context);
    void registerRoutes(RouteTable& routes);

private:
    ApiReply servers(const ApiRequest& request);
    ApiReply countries(const ApiRequest& request);
    ApiReply start(const ApiRequest& request);
    ApiReply stop(const ApiRequest& request);
    ApiReply status(const ApiRequest& request);
    ApiReply speedTest(const ApiRequest& request);
    ApiReply addFavourite(const ApiRequest& request);
    ApiReply removeFavourite(const ApiRequest& request, qint64 serverId);
    ApiReply subscription(const ApiRequest& request);

    static QJsonObject countryJson(const QVariantMap& row);
    std::optional<QVariantMap> chooseServer(qint64 countryId, qint64 serverId, bool paid, bool automatic);

    ServiceContext& m_context;
    PlanRecords m_plans;
};

}  // namespace tavix::standin
