/*
 * Picks one default route out of the stored links and routes and derives both answers from it:
 * online or not, and over which medium. Nothing is cached, so each call searches the lists again.
 */
#include "shared/network/network_link_state.h"

#include <algorithm>

namespace tavix {

// The result points into `defaultRoutes` and holds only until that list changes; null when no
// route is usable.
const NetworkLinkState::DefaultRoute* NetworkLinkState::preferredRoute() const
{
    const DefaultRoute* best = nullptr;
    for (const DefaultRoute& route : defaultRoutes) {
        if (route.interfaceIndex != 0) {
            const auto link = std::find_if(links.cbegin(), links.cend(),
                                           [&route](const Link& l) { return l.index == route.interfaceIndex; });
            // A link missing from the list has gone between the two reads: its routes go with it.
            if (link == links.cend() || !link->up || link->loopback) {
                continue;
            }
        }
        // Strictly less keeps the earlier route on a tie: metrics 100, 50, 50 give the second.
        if (!best || route.metric < best->metric) {
            best = &route;
        }
    }
    return best;
}

QNetworkInformation::Reachability NetworkLinkState::reachability() const
{
    return preferredRoute() ? QNetworkInformation::Reachability::Online : QNetworkInformation::Reachability::Disconnected;
}

QNetworkInformation::TransportMedium NetworkLinkState::transportMedium() const
{
    const DefaultRoute* route = preferredRoute();
    if (!route) {
        return QNetworkInformation::TransportMedium::Unknown;
    }
    for (const Link& link : links) {
        if (link.index == route->interfaceIndex) {
            return link.medium;
        }
    }
    // Reached when no link matches, as for interface index 0: online, but with the medium unknown.
    return QNetworkInformation::TransportMedium::Unknown;
}

}  // namespace tavix
