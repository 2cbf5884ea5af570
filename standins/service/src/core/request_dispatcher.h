#pragma once
#include "standins/service/src/core/api_request.h"
#include "standins/service/src/core/fault_control.h"
#include "standins/service/src/core/request_journal.h"
#include "standins/service/src/core/route_table.h"

#include <QHttpServerResponder>

namespace tavix::standin {

// Runs one request: journal, test faults, route, and the service's error body for anything
// that goes wrong. Nothing a client sends can escape as an exception.
class RequestDispatcher {
public:
    RequestDispatcher(RouteTable& routes, FaultControl& faults, RequestJournal& journal);

    void handle(const ApiRequest& request, QHttpServerResponder&& responder);
    ApiReply reply(const ApiRequest& request);

private:
    static bool isControl(const ApiRequest& request);

    RouteTable& m_routes;
    FaultControl& m_faults;
    RequestJournal& m_journal;
};

}  // namespace tavix::standin
