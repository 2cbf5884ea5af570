#pragma once
#include "standins/service/src/core/route_table.h"
#include "standins/service/src/core/service_context.h"
#include "standins/service/src/seed/demo_seeder.h"

namespace tavix::standin {

// The test control under /control: seed data, cut token lifetimes, switch faults on and off,
// read back what clients sent. Answered to loopback peers only (RequestDispatcher), never
// part of the client's API.
class ControlEndpoints {
public:
    ControlEndpoints(ServiceContext& context, DemoSeeder& seeder);
    void registerRoutes(RouteTable& routes);

private:
    ApiReply info(const ApiRequest& request);
    ApiReply reset(const ApiRequest& request);
    ApiReply addUser(const ApiRequest& request);
    ApiReply tokenLifetime(const ApiRequest& request);
    ApiReply expireTokens(const ApiRequest& request);
    ApiReply revokeTokens(const ApiRequest& request);
    ApiReply addFault(const ApiRequest& request);
    ApiReply faults(const ApiRequest& request);
    ApiReply clearFaults(const ApiRequest& request);
    ApiReply requests(const ApiRequest& request);
    ApiReply clearRequests(const ApiRequest& request);
    ApiReply clientLogs(const ApiRequest& request);
    ApiReply mails(const ApiRequest& request);
    ApiReply setAppConfig(const ApiRequest& request);
    ApiReply setCatalog(const ApiRequest& request);
    ApiReply supportReply(const ApiRequest& request);
    ApiReply nextSubUrl(const ApiRequest& request);

    // The id of the named user, 0 when no name is given (every user); unknown names are a 404.
    qint64 userFromBody(const ApiRequest& request);

    ServiceContext& m_context;
    DemoSeeder& m_seeder;
};

}  // namespace tavix::standin
