#pragma once

#include <QList>
#include <QNetworkInformation>
#include <QString>

namespace tavix {

// The system's network links and the default routes of its main routing table, as the kernel
// reports them; from them, what the process can reach and over which medium.
struct NetworkLinkState {
    struct Link {
        int index = 0;
        QString name;
        bool up = false;  // administratively up and running (carrier present)
        bool loopback = false;
        unsigned short hardwareType = 0;  // ARPHRD_*
        QNetworkInformation::TransportMedium medium = QNetworkInformation::TransportMedium::Unknown;
        bool operator==(const Link&) const = default;
    };
    struct DefaultRoute {
        int interfaceIndex = 0;  // 0: the route names no interface of its own (a shared next hop)
        quint32 metric = 0;
        bool operator==(const DefaultRoute&) const = default;
    };

    QList<Link> links;
    QList<DefaultRoute> defaultRoutes;

    // Online when a default route leaves through a link that is up (other than loopback), or
    // through a next hop the kernel keeps apart; otherwise disconnected, as with only loopback.
    QNetworkInformation::Reachability reachability() const;
    // The medium of the preferred (lowest metric) usable default route; unknown when offline.
    QNetworkInformation::TransportMedium transportMedium() const;

    bool operator==(const NetworkLinkState&) const = default;

private:
    const DefaultRoute* preferredRoute() const;
};

}  // namespace tavix
