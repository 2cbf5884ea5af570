#pragma once
#include "standins/service/src/core/route_table.h"
#include "standins/service/src/core/service_context.h"

namespace tavix::standin {

// Questions and answers in the request's language, and the content pages.
class ContentEndpoints {
public:
    explicit ContentEndpoints(ServiceContext& context);
    void registerRoutes(RouteTable& routes);

private:
    ApiReply faq(const ApiRequest& request);
    ApiReply page(const ApiRequest& request);

    ServiceContext& m_context;
};

}  // namespace tavix::standin
