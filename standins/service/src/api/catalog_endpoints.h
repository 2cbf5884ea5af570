#pragma once
#include "standins/service/src/core/route_table.h"
#include "standins/service/src/core/service_context.h"

namespace tavix::standin {

// The health ping of every base and the signed endpoint catalog ("endpoints.json") that every
// base serves as a mirror. Tests may replace members of the catalog, pick the key or spoil the
// signature through the test control, and read the current catalog as a recovery code a user
// would paste (GET /control/recovery_code, loopback only like all of /control).
class CatalogEndpoints {
public:
    explicit CatalogEndpoints(ServiceContext& context);
    void registerRoutes(RouteTable& routes);

    QJsonObject payload() const;
    QJsonObject envelope() const;

private:
    ApiReply ping(const ApiRequest& request);
    ApiReply catalog(const ApiRequest& request);
    ApiReply recoveryCode(const ApiRequest& request);

    ServiceContext& m_context;
};

}  // namespace tavix::standin
