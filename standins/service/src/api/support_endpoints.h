/*
 * Declares handlers that each turn an ApiRequest into an ApiReply, with registerRoutes taking the
 * route table; one of them also takes a ticket id as a separate argument.
 */
#pragma once
#include "standins/service/src/core/route_table.h"
#include "standins/service/src/core/service_context.h"

namespace tavix::standin {

// Support tickets and their messages, the user's coupons and the users they invited.
class SupportEndpoints {
public:
    explicit SupportEndpoints(ServiceContext& context);
    void registerRoutes(RouteTable& routes);

private:
    ApiReply tickets(const ApiRequest& request);
    ApiReply ticket(const ApiRequest& request, qint64 ticketId);
    ApiReply createTicket(const ApiRequest& request);
    ApiReply messages(const ApiRequest& request);
    ApiReply createMessage(const ApiRequest& request);
    ApiReply coupons(const ApiRequest& request);
    ApiReply createCoupon(const ApiRequest& request);
    ApiReply invited(const ApiRequest& request);

    // Held by reference and not owned, so the context must outlive this object.
    ServiceContext& m_context;
};

}  // namespace tavix::standin
