#pragma once

#include "tavix_app/route_scope.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace tavix {

// No transition: the change is immediate both ways. The platform default animates.
enum class RouteTransition { none, platformDefault };

// A page: its path pattern (":name" segments are parameters), its QML type and how it reads
// its extra. The reader never fails: an extra of another kind gives the defaults.
struct PageRoute {
    QString path;
    QString component;
    RouteTransition transition = RouteTransition::none;
    std::function<QVariantMap(const RouteState&)> readExtra;
    std::function<void()> onBuild;  // every time the route's page is built
    bool canPop = true;             // false: going back from this page does nothing
};

struct RouteNode;

// A shell: a frame that stays while its pages change, and a scope with its stores.
struct ShellRoute {
    QString key;
    QString frame;
    std::function<std::unique_ptr<RouteScope>(const RouteState&)> createScope;
    std::vector<RouteNode> routes;
};

struct RouteNode {
    RouteNode(PageRoute page) : route(std::move(page)) {}
    RouteNode(ShellRoute shell) : route(std::move(shell)) {}
    std::variant<PageRoute, ShellRoute> route;
};

struct RouteRedirect {
    QString from;
    QString to;
};

// The table is data: the routes in their order, the redirects and the initial location.
struct RouteTable {
    std::vector<RouteNode> routes;
    std::vector<RouteRedirect> redirects;
    QString initialLocation = QStringLiteral("/");
    // The root view's values, made when a page first asks for them (after start-up).
    std::function<std::unique_ptr<RouteScope>()> createRootScope;
};

// Readers of extras: the value when it has the kind, else the default.
namespace extras {
QVariantMap asMap(const QVariant& extra);  // empty when not a map
QString text(const QVariantMap& map, const QString& key, const QString& fallback = {});
bool flag(const QVariant& value, bool fallback = false);
}  // namespace extras

}  // namespace tavix
