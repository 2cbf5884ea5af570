/*
 * Checks the way from the system's links and routes to a connectivity kind. The first test fills a
 * NetworkLinkState by hand and asks which default route decides. On Linux, the others feed
 * NetlinkRouteMonitor::parse with message bytes put together by a small builder, tell the medium
 * from a made-up sysfs folder, and start a real monitor against the running kernel. Parsing adds
 * to a state and a failure flag owned by the caller, so one dump may arrive in several buffers.
 */
#include "shared/network/netlink_route_monitor.h"
#include "shared/network/network_link_state.h"
#include "shared/platform/connectivity_checker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_LINUX
#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#endif

namespace tavix {
namespace {

using Medium = QNetworkInformation::TransportMedium;
using Link = NetworkLinkState::Link;
using Route = NetworkLinkState::DefaultRoute;

TEST(NetworkLinkState, DefaultRoutesOverUsableLinksDecideTheKinds)
{
    const QList<Link> links = {
        {1, QStringLiteral("lo"), true, true, 0, Medium::Unknown},
        {2, QStringLiteral("eth0"), true, false, 0, Medium::Ethernet},
        {3, QStringLiteral("wlan0"), true, false, 0, Medium::WiFi},
        {4, QStringLiteral("eth1"), false, false, 0, Medium::Ethernet},
        {5, QStringLiteral("wwan0"), true, false, 0, Medium::Cellular},
        {6, QStringLiteral("tun0"), true, false, 0, Medium::Unknown},
    };
    // Each route is an interface index and a metric. Carrier is checked before the metric: eth1
    // has the better metric 0 but no carrier, so Wi-Fi with 600 is chosen. Index 9 matches no link
    // and counts as offline, while index 0 means that the route names no link and still counts as
    // online.
    const struct {
        const char* what;
        QList<Route> routes;
        ConnectivityKind kind;
    } cases[] = {
        {"only loopback, no default route (a fresh network namespace)", {}, ConnectivityKind::none},
        {"default over Ethernet", {{2, 100}}, ConnectivityKind::ethernet},
        {"default over Wi-Fi", {{3, 600}}, ConnectivityKind::wifi},
        {"default over a mobile modem", {{5, 0}}, ConnectivityKind::mobile},
        {"default over a tunnel: a medium the system does not tell", {{6, 0}}, ConnectivityKind::other},
        {"the lowest metric wins", {{3, 600}, {2, 100}}, ConnectivityKind::ethernet},
        {"a link without carrier carries nothing", {{4, 0}}, ConnectivityKind::none},
        {"a link without carrier leaves the next route", {{4, 0}, {3, 600}}, ConnectivityKind::wifi},
        {"a default route over loopback is no way out", {{1, 0}}, ConnectivityKind::none},
        {"a link gone since the links were read", {{9, 0}}, ConnectivityKind::none},
        {"a shared next hop names no link: online, medium unknown", {{0, 0}}, ConnectivityKind::other},
    };
    for (const auto& c : cases) {
        const NetworkLinkState state{links, c.routes};
        const QList<ConnectivityKind> kinds = connectivityFromSystem(state.reachability(), state.transportMedium());
        // Being offline is a list holding the kind none, not an empty list, and isOnline() must
        // read it that way.
        EXPECT_EQ(kinds, QList<ConnectivityKind>{c.kind}) << c.what;
        EXPECT_EQ(ConnectivityChecker::isOnline(kinds), c.kind != ConnectivityKind::none) << c.what;
    }
}

#ifdef Q_OS_LINUX

// rtnetlink messages as the kernel lays them out.
class Messages {
public:
    template <typename Body>
    Messages& add(quint16 type, quint32 sequence, const Body& body, const QByteArray& attributes = {})
    {
        nlmsghdr header{};
        // The length covers the header, the padded body and the attributes, but not the padding at
        // the end. For eth0 below that is 16 + 16 + 20 = 52 bytes.
        header.nlmsg_len = NLMSG_LENGTH(NLMSG_ALIGN(sizeof(Body)) + attributes.size());
        header.nlmsg_type = type;
        header.nlmsg_flags = NLM_F_MULTI;
        header.nlmsg_seq = sequence;
        // The buffer may already hold earlier messages, so the final padding is worked out from
        // the start of this one.
        const qsizetype start = m_bytes.size();
        m_bytes.append(reinterpret_cast<const char*>(&header), sizeof(header));
        m_bytes.append(reinterpret_cast<const char*>(&body), sizeof(Body));
        // Attributes must begin on a four-byte boundary, and the padding after them does the same
        // for the next header.
        m_bytes.append(QByteArray(NLMSG_ALIGN(sizeof(Body)) - sizeof(Body), '\0'));
        m_bytes.append(attributes);
        m_bytes.append(QByteArray(NLMSG_ALIGN(m_bytes.size() - start) - (m_bytes.size() - start), '\0'));
        return *this;
    }
    // The 0 makes the body an int, the status that the kernel sends with the end of a dump.
    Messages& done(quint32 sequence) { return add(NLMSG_DONE, sequence, 0); }

    static QByteArray attribute(quint16 type, const QByteArray& value)
    {
        rtattr a{};
        // The length leaves out the padding: "eth0" with its closing zero is 5 bytes, so the
        // length is 9 while the attribute fills 12. Because of the padding, attributes can simply
        // be joined with +.
        a.rta_len = RTA_LENGTH(value.size());
        a.rta_type = type;
        QByteArray bytes(reinterpret_cast<const char*>(&a), sizeof(a));
        bytes += value;
        return bytes + QByteArray(RTA_ALIGN(bytes.size()) - bytes.size(), '\0');
    }
    static QByteArray u32(quint32 value) { return QByteArray(reinterpret_cast<const char*>(&value), sizeof(value)); }
    static QByteArray nextHop(int interfaceIndex, unsigned char flags)
    {
        rtnexthop hop{};
        hop.rtnh_len = sizeof(hop);
        hop.rtnh_flags = flags;
        hop.rtnh_ifindex = interfaceIndex;
        return QByteArray(reinterpret_cast<const char*>(&hop), sizeof(hop));
    }

    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

ifinfomsg linkMessage(int index, unsigned flags, unsigned short type)
{
    ifinfomsg info{};
    info.ifi_family = AF_UNSPEC;
    info.ifi_index = index;
    info.ifi_flags = flags;
    info.ifi_type = type;
    return info;
}

rtmsg routeMessage(unsigned char family, unsigned char prefix, unsigned char table, unsigned char type)
{
    rtmsg route{};
    route.rtm_family = family;
    route.rtm_dst_len = prefix;
    route.rtm_table = table;
    route.rtm_type = type;
    return route;
}

TEST(NetlinkRouteMonitor, ReadsLinksAndMainTableDefaultRoutesFromADump)
{
    using M = Messages;
    const quint32 seq = 7;
    M messages;
    // The names carry their length so that the closing zero is part of the value, as the kernel
    // sends it. wlan0 is up but not running, so it must be read as a link without carrier.
    messages.add(RTM_NEWLINK, seq, linkMessage(1, IFF_UP | IFF_RUNNING | IFF_LOOPBACK, ARPHRD_LOOPBACK), M::attribute(IFLA_IFNAME, QByteArray("lo\0", 3)))
        .add(RTM_NEWLINK, seq, linkMessage(2, IFF_UP | IFF_RUNNING, ARPHRD_ETHER),
             M::attribute(IFLA_MTU, M::u32(1500)) + M::attribute(IFLA_IFNAME, QByteArray("eth0\0", 5)))
        .add(RTM_NEWLINK, seq, linkMessage(3, IFF_UP, ARPHRD_ETHER), M::attribute(IFLA_IFNAME, QByteArray("wlan0\0", 6)))
        // An announcement of another exchange in the same buffer is left out.
        .add(RTM_NEWLINK, 0, linkMessage(9, IFF_UP | IFF_RUNNING, ARPHRD_ETHER), M::attribute(IFLA_IFNAME, "x"))
        .add(RTM_NEWROUTE, seq, routeMessage(AF_INET, 0, RT_TABLE_MAIN, RTN_UNICAST),
             M::attribute(RTA_PRIORITY, M::u32(100)) + M::attribute(RTA_OIF, M::u32(2)))
        // Not default, another table (by attribute), not unicast: none is a way out.
        .add(RTM_NEWROUTE, seq, routeMessage(AF_INET, 24, RT_TABLE_MAIN, RTN_UNICAST), M::attribute(RTA_OIF, M::u32(2)))
        .add(RTM_NEWROUTE, seq, routeMessage(AF_INET, 0, RT_TABLE_COMPAT, RTN_UNICAST),
             M::attribute(RTA_TABLE, M::u32(51820)) + M::attribute(RTA_OIF, M::u32(2)))
        .add(RTM_NEWROUTE, seq, routeMessage(AF_INET6, 0, RT_TABLE_MAIN, RTN_UNREACHABLE), M::attribute(RTA_OIF, M::u32(1)))
        // Two next hops, one of them dead.
        .add(RTM_NEWROUTE, seq, routeMessage(AF_INET6, 0, RT_TABLE_MAIN, RTN_UNICAST),
             M::attribute(RTA_PRIORITY, M::u32(1024)) +
                 M::attribute(RTA_MULTIPATH, M::nextHop(3, 0) + M::nextHop(2, RTNH_F_DEAD)));

    // Both calls to parse() share this state: the first buffer brings the links and routes, the
    // second only the end of the dump. A false result with failed unset means that more is to
    // come.
    NetworkLinkState state;
    bool failed = false;
    EXPECT_FALSE(NetlinkRouteMonitor::parse(messages.bytes(), seq, state, failed)) << "no end of the dump yet";
    EXPECT_FALSE(failed);
    EXPECT_TRUE(NetlinkRouteMonitor::parse(M().done(seq).bytes(), seq, state, failed));
    EXPECT_FALSE(failed);

    const QList<Link> links = {{1, QStringLiteral("lo"), true, true, ARPHRD_LOOPBACK, Medium::Unknown},
                               {2, QStringLiteral("eth0"), true, false, ARPHRD_ETHER, Medium::Unknown},
                               {3, QStringLiteral("wlan0"), false, false, ARPHRD_ETHER, Medium::Unknown}};
    EXPECT_EQ(state.links, links);
    // The second entry comes from the route with two next hops. The dead one over eth0 is dropped,
    // and the other takes the metric 1024 of the whole route. Table 51820 does not fit the
    // one-byte header field, so only the attribute shows that its route is not in the main table.
    EXPECT_EQ(state.defaultRoutes, (QList<Route>{{2, 100}, {3, 1024}}));
}

TEST(NetlinkRouteMonitor, AnErrorOrABrokenMessageFailsTheDump)
{
    nlmsgerr busy{};
    busy.error = -EBUSY;
    NetworkLinkState state;
    bool failed = false;
    EXPECT_FALSE(NetlinkRouteMonitor::parse(Messages().add(NLMSG_ERROR, 3, busy).bytes(), 3, state, failed));
    EXPECT_TRUE(failed);

    // The whole message is 40 bytes long and its header still says so after the cut to 36. It must
    // be refused as a whole, without leaving a half-read link in the state.
    QByteArray cut = Messages().add(RTM_NEWLINK, 3, linkMessage(2, IFF_UP, ARPHRD_ETHER), Messages::attribute(IFLA_IFNAME, "eth0")).bytes();
    cut.chop(4);
    // The flag is still set from the error message above.
    failed = false;
    EXPECT_FALSE(NetlinkRouteMonitor::parse(cut, 3, state, failed));
    EXPECT_TRUE(failed);
    EXPECT_TRUE(state.links.isEmpty());
}

TEST(NetlinkRouteMonitor, TellsTheMediumFromSysfs)
{
    QTemporaryDir sys;
    // Without content the path becomes a folder, otherwise a file whose parent folders must exist
    // before it can be opened. ASSERT_TRUE leaves only this lambda, not the test.
    const auto make = [&sys](const QString& path, const QByteArray& content = {}) {
        const QString full = sys.filePath(path);
        QDir().mkpath(QFileInfo(full).path());
        if (!content.isNull()) {
            QFile file(full);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        } else {
            QDir().mkpath(full);
        }
    };
    make(QStringLiteral("wlan0/wireless"));
    make(QStringLiteral("wlp2s0/phy80211"));
    make(QStringLiteral("wwan0/uevent"), "DEVTYPE=wwan\nINTERFACE=wwan0\n");
    make(QStringLiteral("bnep0/uevent"), "DEVTYPE=bluetooth\n");
    make(QStringLiteral("br0/uevent"), "DEVTYPE=bridge\n");
    make(QStringLiteral("tun0/uevent"), "INTERFACE=tun0\n");
    // Wireless links report the Ethernet type as well, so the sysfs entries have to be looked at
    // before the type. A bridge device type names no medium and falls back to the type, as does
    // eth0, which has no folder here. A name that contains a path is not followed to the wlan0
    // folder.
    const struct {
        const char* name;
        unsigned short type;
        Medium medium;
    } cases[] = {
        {"wlan0", ARPHRD_ETHER, Medium::WiFi},      {"wlp2s0", ARPHRD_ETHER, Medium::WiFi},
        {"wwan0", ARPHRD_NONE, Medium::Cellular},   {"bnep0", ARPHRD_ETHER, Medium::Bluetooth},
        {"br0", ARPHRD_ETHER, Medium::Ethernet},    {"eth0", ARPHRD_ETHER, Medium::Ethernet},
        {"tun0", ARPHRD_NONE, Medium::Unknown},     {"ppp0", ARPHRD_PPP, Medium::Unknown},
        {"../wlan0", ARPHRD_NONE, Medium::Unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NetlinkRouteMonitor::mediumOf(sys.path(), QString::fromLatin1(c.name), c.type), c.medium) << c.name;
    }
}

TEST(NetlinkRouteMonitor, HasTheKernelsTablesAsSoonAsItIsMade)
{
    int told = 0;
    // The callback must have run once by the time the constructor returns, as no event loop runs
    // here. The counter is declared first so that it outlives the monitor that refers to it.
    NetlinkRouteMonitor monitor([&told](const NetworkLinkState&) { ++told; });
    ASSERT_TRUE(monitor.isReady());
    EXPECT_EQ(told, 1);
    const QList<Link>& links = monitor.state().links;
    const auto lo = std::find_if(links.cbegin(), links.cend(), [](const Link& l) { return l.name == QLatin1String("lo"); });
    ASSERT_NE(lo, links.cend()) << "every network namespace has loopback";
    EXPECT_TRUE(lo->loopback);
}

#endif

}  // namespace
}  // namespace tavix
