/*
 * Tracks the links and default routes of a Linux machine over netlink and calls a listener when
 * they change. An announcement on the event socket starts a read on the dump socket: first all
 * links, then all routes, each reply going through parse into m_reading. finish then makes that
 * the current m_state. m_phase lets only one read run at a time, and m_readAgain records that
 * another is due. Socket notifiers drive it all, so its thread needs a running Qt event loop.
 */
#include "shared/network/netlink_route_monitor.h"

#ifdef Q_OS_LINUX

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <utility>

#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavix {
namespace {

// Copies instead of casting, since the bytes may not be aligned for T. When there are too few
// bytes, out stays as it was.
template <typename T>
bool readStruct(QByteArrayView bytes, T& out)
{
    if (bytes.size() < qsizetype(sizeof(T))) {
        return false;
    }
    std::memcpy(&out, bytes.data(), sizeof(T));
    return true;
}

// A payload shorter than four bytes reads as 0.
quint32 readU32(QByteArrayView bytes)
{
    quint32 value = 0;
    readStruct(bytes, value);
    return value;
}

// Calls `visit(type, payload)` for each attribute; a malformed one ends the walk.
template <typename Visit>
void forEachAttribute(QByteArrayView attributes, Visit visit)
{
    qsizetype offset = 0;
    rtattr attribute{};
    while (readStruct(attributes.sliced(offset), attribute)) {
        // The lower bound also guarantees progress: a length of 0 would keep the walk on the same
        // attribute forever.
        if (attribute.rta_len < sizeof(rtattr) || qsizetype(attribute.rta_len) > attributes.size() - offset) {
            return;
        }
        // The mask removes the flag bits that netlink keeps in the top of the type field.
        visit(attribute.rta_type & NLA_TYPE_MASK, attributes.sliced(offset + RTA_LENGTH(0), attribute.rta_len - RTA_LENGTH(0)));
        offset += RTA_ALIGN(attribute.rta_len);
        // Lengths are padded to four bytes, so a last attribute of 7 bytes moves offset to 8, past
        // the end, where sliced must not be called.
        if (offset >= attributes.size()) {
            return;
        }
    }
}

void readLink(QByteArrayView payload, NetworkLinkState& state)
{
    ifinfomsg info{};
    if (!readStruct(payload, info) || payload.size() < qsizetype(NLMSG_ALIGN(sizeof(ifinfomsg)))) {
        return;
    }
    NetworkLinkState::Link link;
    link.index = info.ifi_index;
    // IFF_UP says the interface is switched on, IFF_RUNNING that it is operational; a card without
    // a cable usually has just the first.
    link.up = (info.ifi_flags & IFF_UP) && (info.ifi_flags & IFF_RUNNING);
    link.loopback = info.ifi_flags & IFF_LOOPBACK;
    link.hardwareType = info.ifi_type;
    forEachAttribute(payload.sliced(NLMSG_ALIGN(sizeof(ifinfomsg))), [&link](unsigned type, QByteArrayView value) {
        if (type == IFLA_IFNAME) {
            // The name arrives with a terminating NUL, which must not become part of the string;
            // the length limit covers a value without one.
            link.name = QString::fromUtf8(value.data(), qstrnlen(value.data(), value.size()));
        }
    });
    state.links << link;
}

void readRoute(QByteArrayView payload, NetworkLinkState& state)
{
    rtmsg route{};
    if (!readStruct(payload, route) || payload.size() < qsizetype(NLMSG_ALIGN(sizeof(rtmsg)))) {
        return;
    }
    // A destination length of 0 marks a default route. Requiring RTN_UNICAST leaves out blackhole
    // and unreachable routes, which carry no traffic.
    const bool usable = (route.rtm_family == AF_INET || route.rtm_family == AF_INET6) && route.rtm_dst_len == 0 &&
                        route.rtm_type == RTN_UNICAST && !(route.rtm_flags & (RTM_F_CLONED | RTNH_F_DEAD | RTNH_F_LINKDOWN));
    if (!usable) {
        return;
    }
    quint32 table = route.rtm_table;
    quint32 metric = 0;
    int interfaceIndex = 0;
    QList<int> nextHops;
    bool multipath = false;
    forEachAttribute(payload.sliced(NLMSG_ALIGN(sizeof(rtmsg))), [&](unsigned type, QByteArrayView value) {
        switch (type) {
        case RTA_TABLE:
            // The header field has only 8 bits, so the attribute with the full table number
            // overrides it. That is why the table is tested after the walk.
            table = readU32(value);
            break;
        case RTA_PRIORITY:
            metric = readU32(value);
            break;
        case RTA_OIF:
            interfaceIndex = int(readU32(value));
            break;
        case RTA_MULTIPATH: {
            multipath = true;
            qsizetype offset = 0;
            rtnexthop hop{};
            while (readStruct(value.sliced(offset), hop) && hop.rtnh_len >= sizeof(rtnexthop) &&
                   qsizetype(hop.rtnh_len) <= value.size() - offset) {
                // Each next hop has its own flags, so one dead path doesn't remove the others.
                if (!(hop.rtnh_flags & (RTNH_F_DEAD | RTNH_F_LINKDOWN))) {
                    nextHops << hop.rtnh_ifindex;
                }
                offset += RTNH_ALIGN(hop.rtnh_len);
                if (offset >= value.size()) {
                    break;
                }
            }
            break;
        }
        default:
            break;
        }
    });
    if (table != RT_TABLE_MAIN) {
        return;
    }
    // Tested by flag and not by an empty list: a multipath route whose hops are all dead must add
    // nothing, rather than interface 0.
    if (!multipath) {
        nextHops << interfaceIndex;
    }
    for (const int hop : nextHops) {
        state.defaultRoutes << NetworkLinkState::DefaultRoute{hop, metric};
    }
}

}  // namespace

// Reads one datagram, which may hold many messages, and adds its links and routes to state.
// Returns true once the end of the dump is seen; false means more is to come, or an error if
// failed is set. failed is never cleared here, so the caller must start it at false.
bool NetlinkRouteMonitor::parse(QByteArrayView messages, quint32 sequence, NetworkLinkState& state, bool& failed)
{
    qsizetype offset = 0;
    nlmsghdr header{};
    bool done = false;
    while (readStruct(messages.sliced(offset), header)) {
        if (header.nlmsg_len < sizeof(nlmsghdr) || qsizetype(header.nlmsg_len) > messages.size() - offset) {
            failed = true;
            return false;
        }
        // Each request has its own number, so late replies to an abandoned one are passed over.
        if (header.nlmsg_seq == sequence) {
            const QByteArrayView payload = messages.sliced(offset + NLMSG_HDRLEN, header.nlmsg_len - NLMSG_HDRLEN);
            switch (header.nlmsg_type) {
            case NLMSG_DONE:
                done = true;
                break;
            case NLMSG_ERROR: {
                nlmsgerr error{};
                // An error code of 0 is an acknowledgement, not a failure.
                if (!readStruct(payload, error) || error.error != 0) {
                    failed = true;
                    return false;
                }
                break;
            }
            case RTM_NEWLINK:
                readLink(payload, state);
                break;
            case RTM_NEWROUTE:
                readRoute(payload, state);
                break;
            default:
                break;
            }
        }
        offset += NLMSG_ALIGN(header.nlmsg_len);
        if (offset >= messages.size()) {
            break;
        }
    }
    return done;
}

// Looks for the wireless folders first, then the DEVTYPE line in uevent, and falls back on the
// hardware type. An Ethernet card normally has no DEVTYPE and is recognised by ARPHRD_ETHER; a
// tunnel without that type gives Unknown.
QNetworkInformation::TransportMedium NetlinkRouteMonitor::mediumOf(const QString& sysClassNet, const QString& name,
                                                                   unsigned short hardwareType)
{
    using Medium = QNetworkInformation::TransportMedium;
    // Interface names cannot hold a slash; anything else is not a name to look up.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String("..")) {
        return Medium::Unknown;
    }
    const QString folder = sysClassNet + QLatin1Char('/') + name;
    if (QFileInfo::exists(folder + QLatin1String("/wireless")) || QFileInfo::exists(folder + QLatin1String("/phy80211"))) {
        return Medium::WiFi;
    }
    QFile uevent(folder + QLatin1String("/uevent"));
    if (uevent.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : uevent.readAll().split('\n')) {
            if (line == "DEVTYPE=wlan") {
                return Medium::WiFi;
            }
            if (line == "DEVTYPE=wwan") {
                return Medium::Cellular;
            }
            if (line == "DEVTYPE=bluetooth") {
                return Medium::Bluetooth;
            }
        }
    }
    return hardwareType == ARPHRD_ETHER ? Medium::Ethernet : Medium::Unknown;
}

NetlinkRouteMonitor::NetlinkRouteMonitor(Listener listener, QString sysClassNet)
    : m_listener(std::move(listener)), m_sysClassNet(std::move(sysClassNet)), m_buffer(64 * 1024, Qt::Uninitialized)
{
    // Two sockets keep announcements apart from dump replies. If setup fails, no notifier is
    // created and no read starts, so the listener is never called; the destructor closes whatever
    // was opened.
    m_eventSocket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    m_dumpSocket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    sockaddr_nl groups{};
    groups.nl_family = AF_NETLINK;
    groups.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (m_eventSocket < 0 || m_dumpSocket < 0 ||
        ::bind(m_eventSocket, reinterpret_cast<const sockaddr*>(&groups), sizeof(groups)) != 0) {
        return;
    }
    // Lets the kernel leave out every table but the main one (older kernels send all; parse filters).
    const int strict = 1;
    ::setsockopt(m_dumpSocket, SOL_NETLINK, NETLINK_GET_STRICT_CHK, &strict, sizeof(strict));
    m_eventNotifier = std::make_unique<QSocketNotifier>(m_eventSocket, QSocketNotifier::Read);
    QObject::connect(m_eventNotifier.get(), &QSocketNotifier::activated, [this]() { onEvents(); });
    m_dumpNotifier = std::make_unique<QSocketNotifier>(m_dumpSocket, QSocketNotifier::Read);
    QObject::connect(m_dumpNotifier.get(), &QSocketNotifier::activated, [this]() { onDumpReadable(); });
    // Runs after the bind, so a change during this first read is still announced. The listener may
    // be called before the constructor returns.
    startRead();
}

NetlinkRouteMonitor::~NetlinkRouteMonitor()
{
    // The notifiers go before the descriptors they watch are closed.
    m_eventNotifier.reset();
    m_dumpNotifier.reset();
    for (const int socket : {m_eventSocket, m_dumpSocket}) {
        if (socket >= 0) {
            ::close(socket);
        }
    }
}

void NetlinkRouteMonitor::onEvents()
{
    // What changed is not kept: any announcement (or a lost one, ENOBUFS) means a fresh read.
    bool changed = false;
    // Empties the socket before reading anew, so a burst of announcements leads to one read. It
    // must finish first because startRead uses the same buffer.
    for (;;) {
        const ssize_t n = ::recv(m_eventSocket, m_buffer.data(), m_buffer.size(), MSG_DONTWAIT);
        if (n > 0 || (n < 0 && errno == ENOBUFS)) {
            changed = true;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (changed) {
        startRead();
    }
}

bool NetlinkRouteMonitor::request(int type)
{
    struct {
        nlmsghdr header;
        union {
            ifinfomsg link;
            rtmsg route;
        } body;
    } message{};
    // Only the body that belongs to the type is counted: 16 + 16 bytes for links, 16 + 12 for
    // routes.
    message.header.nlmsg_len = NLMSG_LENGTH(type == RTM_GETLINK ? sizeof(ifinfomsg) : sizeof(rtmsg));
    message.header.nlmsg_type = type;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.header.nlmsg_seq = ++m_sequence;
    if (type == RTM_GETROUTE) {
        message.body.route.rtm_family = AF_UNSPEC;
        message.body.route.rtm_table = RT_TABLE_MAIN;
    }
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    ssize_t sent = -1;
    do {
        sent = ::sendto(m_dumpSocket, &message, message.header.nlmsg_len, 0, reinterpret_cast<const sockaddr*>(&kernel),
                        sizeof(kernel));
    } while (sent < 0 && errno == EINTR);
    return sent == ssize_t(message.header.nlmsg_len);
}

// Starts with an empty m_reading, leaving m_state untouched until the read is complete. During a
// running read it only leaves a note for finish.
void NetlinkRouteMonitor::startRead()
{
    if (m_phase != Phase::idle) {
        m_readAgain = true;  // the read under way may have missed it
        return;
    }
    m_reading = {};
    m_phase = Phase::links;
    if (!request(RTM_GETLINK)) {
        m_phase = Phase::idle;
        return;
    }
    // Replies may be waiting already; if not, this returns at once and the notifier carries on.
    onDumpReadable();
}

void NetlinkRouteMonitor::onDumpReadable()
{
    while (m_phase != Phase::idle) {
        // MSG_TRUNC makes recv return the datagram's full length, so one of 70000 bytes exceeds
        // the 65536-byte buffer and is noticed as cut off.
        const ssize_t n = ::recv(m_dumpSocket, m_buffer.data(), m_buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;  // the rest comes with the next readable signal
        }
        bool failed = n <= 0 || n > m_buffer.size();
        const bool done = !failed && parse(QByteArrayView(m_buffer.constData(), n), m_sequence, m_reading, failed);
        if (failed) {
            // Keep the last good state; the next announcement reads again.
            m_phase = Phase::idle;
            m_readAgain = false;
            return;
        }
        if (!done) {
            // A dump usually spans several datagrams; the loop takes the next one.
            continue;
        }
        if (m_phase == Phase::links) {
            m_phase = Phase::routes;
            if (!request(RTM_GETROUTE)) {
                m_phase = Phase::idle;
                m_readAgain = false;
                return;
            }
            continue;
        }
        finish();
        return;  // the listener may have ended this monitor
    }
}

void NetlinkRouteMonitor::finish()
{
    // Must come before startRead, which would otherwise see a read in progress and only set
    // m_readAgain again.
    m_phase = Phase::idle;
    if (std::exchange(m_readAgain, false)) {
        startRead();  // the newer read tells the listener
        return;
    }
    // Only for the read that is handed on: a stale one would read sysfs for nothing.
    for (NetworkLinkState::Link& link : m_reading.links) {
        if (link.up && !link.loopback) {
            link.medium = mediumOf(m_sysClassNet, link.name, link.hardwareType);
        }
    }
    // The first completed read is reported even if it found nothing, since m_ready is still false.
    const bool changed = !m_ready || m_reading != m_state;
    m_state = std::move(m_reading);
    m_ready = true;
    if (changed) {
        // Comes last, with m_state and m_ready already updated, because no member may be touched
        // once the listener has destroyed the monitor.
        m_listener(m_state);
    }
}

}  // namespace tavix

#endif
