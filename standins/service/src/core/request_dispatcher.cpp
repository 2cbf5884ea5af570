/*
 * Takes a request through journal, test faults and routing, and ends with a written reply or a
 * parked responder. handle() first tells control requests from the rest: ordinary ones are
 * recorded and may be answered by a fault, while control requests skip both steps and have to come
 * from loopback. reply() does the routing and maps exceptions to error replies; it needs no
 * responder.
 */
#include "standins/service/src/core/request_dispatcher.h"

#include "shared/json/json_format_error.h"
#include "standins/service/src/core/api_error.h"
#include "standins/service/src/core/reply_writer.h"

#include <QDebug>

namespace tavix::standin {

RequestDispatcher::RequestDispatcher(RouteTable& routes, FaultControl& faults, RequestJournal& journal)
    : m_routes(routes), m_faults(faults), m_journal(journal)
{
}

bool RequestDispatcher::isControl(const ApiRequest& request)
{
    // The slash in the prefix keeps a path such as "/controls" from counting as control.
    return request.path == QLatin1String("/control") || request.path.startsWith(QLatin1String("/control/"));
}

void RequestDispatcher::handle(const ApiRequest& request, QHttpServerResponder&& responder)
{
    if (!isControl(request)) {
        // Recorded before a fault is taken, so requests that a fault answers or parks still show
        // in the journal.
        m_journal.record(request);
        if (const std::optional<FaultRule> fault = m_faults.take(request)) {
            if (fault->hang) {
                // The responder is moved away here, so the return must follow: nothing may be
                // written to it any more.
                m_faults.park(std::move(responder));
                return;
            }
            ApiReply failed = ApiReply::text(fault->replyBody(), fault->replyContentType(), fault->status);
            // A negative retryAfter means no header; 0 is still sent.
            if (fault->retryAfter >= 0) {
                failed.headers.push_back({"Retry-After", QByteArray::number(fault->retryAfter)});
            }
            writeReply(responder, failed);
            return;
        }
    } else if (!request.remote.isLoopback()) {
        writeReply(responder, ApiReply::error(403, QStringLiteral("error.forbidden")));
        return;
    }
    writeReply(responder, reply(request));
}

ApiReply RequestDispatcher::reply(const ApiRequest& request)
{
    try {
        if (std::optional<ApiReply> routed = m_routes.dispatch(request)) {
            return *routed;
        }
        return ApiReply::error(404, QStringLiteral("error.not_found"));
    } catch (const ApiError& error) {
        return ApiReply::error(error.status(), error.code());
    } catch (const JsonFormatError&) {
        return ApiReply::error(400, QStringLiteral("error.validation"));
    } catch (const std::exception& error) {
        // The exception text goes to the log only; the client sees just the generic code.
        qWarning().noquote() << "standin: request failed:" << request.method << request.path << error.what();
        return ApiReply::error(500, QStringLiteral("error.internal"));
    }
}

}  // namespace tavix::standin
