/*
 * Declares a handler set that is reached through its routes: registerRoutes hands the table this
 * object together with pointers to the private handlers. The object must therefore stay alive, at
 * the same address, for as long as the table dispatches requests.
 */
#pragma once
#include "standins/service/src/api/plan_records.h"
#include "standins/service/src/core/route_table.h"
#include "standins/service/src/core/service_context.h"

namespace tavix::standin {

// The signed-in account: details, password, deletion, plans, traffic, personal info,
// device sessions and connection history.
class AccountEndpoints {
public:
    explicit AccountEndpoints(ServiceContext& context);
    void registerRoutes(RouteTable& routes);

private:
    ApiReply own(const ApiRequest& request);
    ApiReply changePassword(const ApiRequest& request, qint64 accountId);
    ApiReply remove(const ApiRequest& request);
    ApiReply activePlan(const ApiRequest& request);
    ApiReply traffic(const ApiRequest& request);
    ApiReply setAutoRenewal(const ApiRequest& request, qint64 planId);
    ApiReply personalInfo(const ApiRequest& request);
    ApiReply sessions(const ApiRequest& request);
    ApiReply deleteSession(const ApiRequest& request, qint64 sessionId);
    ApiReply deleteOtherSessions(const ApiRequest& request);
    ApiReply history(const ApiRequest& request);

    // Borrowed, not owned: the context has to outlive this object, whose plan records are built on
    // the same database.
    ServiceContext& m_context;
    PlanRecords m_plans;
};

}  // namespace tavix::standin
