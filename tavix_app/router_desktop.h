#pragma once

#include "tavix_app/route_table.h"

#include <functional>

namespace tavix {

class BillingHook;
class Router;
class RouteScope;

// What the desktop table calls outside itself.
struct DesktopRouteHooks {
    std::function<void()> splashLoadData;  // SplashStore::loadData, each time "/splash" is built
    BillingHook* billing = nullptr;        // until one is registered, placeholder routes take its places
    std::function<std::unique_ptr<RouteScope>()> createRootScope = nullptr;  // none: pages get no root values
};

// The root view's values, for every page: the application-wide stores, the navigation facade and
// the billing hook (null while none is registered), read from the service locator.
std::unique_ptr<RouteScope> createDesktopRootScope();

// The application's route table, in its fixed order.
RouteTable desktopRouteTable(const DesktopRouteHooks& hooks);

// The one router, built at first use from the hooks the service locator holds; it lives for
// the process.
Router& routerDesktop();

}  // namespace tavix
