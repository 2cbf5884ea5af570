#pragma once
#include "standins/service/src/core/route_table.h"
#include "standins/service/src/core/service_context.h"

namespace tavix::standin {

// The remote application configuration and the client-log upload (kept for tests to read).
class AppEndpoints {
public:
    explicit AppEndpoints(ServiceContext& context);
    void registerRoutes(RouteTable& routes);

    QJsonObject configuration() const;

private:
    ApiReply config(const ApiRequest& request);
    ApiReply logs(const ApiRequest& request);

    ServiceContext& m_context;
};

}  // namespace tavix::standin
