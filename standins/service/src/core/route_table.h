#pragma once
#include "standins/service/src/core/api_reply.h"
#include "standins/service/src/core/api_request.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tavix::standin {

// Ids captured from "{id}" segments of a route, in order.
using RouteIds = QList<qint64>;
using RouteHandler = std::function<ApiReply(const ApiRequest&, const RouteIds&)>;

// Method + path patterns ("/api/support/{id}") to handlers. A "{id}" segment matches only
// a decimal id, so text never reaches a handler as an id.
class RouteTable {
public:
    void add(const QString& method, const QString& pattern, RouteHandler handler);

    // A member of an endpoint area as the handler; the second form takes the route's one id.
    template <typename Area>
    void add(const QString& method, const QString& pattern, Area* area, ApiReply (Area::*handler)(const ApiRequest&))
    {
        add(method, pattern, [area, handler](const ApiRequest& r, const RouteIds&) { return (area->*handler)(r); });
    }
    template <typename Area>
    void add(const QString& method, const QString& pattern, Area* area,
             ApiReply (Area::*handler)(const ApiRequest&, qint64))
    {
        add(method, pattern,
            [area, handler](const ApiRequest& r, const RouteIds& ids) { return (area->*handler)(r, ids.value(0)); });
    }
    // None when no pattern matches the path; a 405 reply when only the method differs.
    std::optional<ApiReply> dispatch(const ApiRequest& request) const;

private:
    struct Route {
        QString method;
        QStringList segments;
        RouteHandler handler;
    };
    static std::optional<RouteIds> match(const QStringList& pattern, const QStringList& path);

    QList<Route> m_routes;
};

}  // namespace tavix::standin
