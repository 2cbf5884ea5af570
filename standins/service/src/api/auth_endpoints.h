/*
 * Declares request handlers that share one ServiceContext, held by reference, so the context must
 * outlive this object. registerRoutes takes the table for them; each handler turns an ApiRequest
 * into an ApiReply, while mailApproval returns nothing to its caller.
 */
#pragma once
#include "standins/service/src/core/route_table.h"
#include "standins/service/src/core/service_context.h"

namespace tavix::standin {

// Sign-in, token refresh, registration with mail approval, password reset.
class AuthEndpoints {
public:
    explicit AuthEndpoints(ServiceContext& context);
    void registerRoutes(RouteTable& routes);

private:
    ApiReply login(const ApiRequest& request);
    ApiReply refresh(const ApiRequest& request);
    ApiReply registerAccount(const ApiRequest& request);
    ApiReply resetPassword(const ApiRequest& request);
    ApiReply resendVerification(const ApiRequest& request);
    ApiReply approve(const ApiRequest& request);
    void mailApproval(qint64 userId, const QString& username, const QString& origin);

    ServiceContext& m_context;
};

}  // namespace tavix::standin
