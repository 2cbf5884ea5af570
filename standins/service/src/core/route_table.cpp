/*
 * Finds the handler for a request by comparing its path and method with the registered routes, in
 * the order they were added. add() splits a pattern into segments once, dispatch() splits the
 * request path the same way, and match() compares the two and collects the ids.
 */
#include "standins/service/src/core/route_table.h"

namespace tavix::standin {

void RouteTable::add(const QString& method, const QString& pattern, RouteHandler handler)
{
    // Empty parts are dropped here and in dispatch(), so "/api/support/" fits the pattern
    // "/api/support".
    m_routes.push_back({method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), std::move(handler)});
}

std::optional<ApiReply> RouteTable::dispatch(const ApiRequest& request) const
{
    const QStringList path = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool pathMatched = false;
    for (const Route& route : m_routes) {
        const std::optional<RouteIds> ids = match(route.segments, path);
        if (!ids) {
            continue;
        }
        if (route.method != request.method) {
            // The search goes on, because a later route may have the same path with the right
            // method.
            pathMatched = true;
            continue;
        }
        return route.handler(request, *ids);
    }
    if (pathMatched) {
        return ApiReply::error(405, QStringLiteral("error.method_not_allowed"));
    }
    return std::nullopt;
}

std::optional<RouteIds> RouteTable::match(const QStringList& pattern, const QStringList& path)
{
    if (pattern.size() != path.size()) {
        return std::nullopt;
    }
    RouteIds ids;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1String("{id}")) {
            bool ok = false;
            const qint64 id = path[i].toLongLong(&ok);
            // toLongLong() accepts a sign, so "+5" and "-5" parse and have to be turned down here.
            if (!ok || id < 0 || path[i].startsWith(QLatin1Char('+'))) {
                return std::nullopt;
            }
            ids.push_back(id);
        } else if (pattern[i] == QLatin1String("{key}")) {
            // Fits any segment but captures nothing; the handler has to read the text from the
            // request's path.
            continue;
        } else if (pattern[i] != path[i]) {
            return std::nullopt;
        }
    }
    return ids;
}

}  // namespace tavix::standin
