#pragma once

#include <QtGlobal>

#ifdef Q_OS_LINUX

#include "shared/network/network_link_state.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace tavix {

// Watches the kernel's links and routes over rtnetlink. Each change the kernel announces makes a
// fresh read of both tables; a read that ends in a state other than the last one is handed on.
// Sockets are non-blocking and watched on the owner's event loop: nothing here waits.
class NetlinkRouteMonitor {
public:
    using Listener = std::function<void(const NetworkLinkState&)>;

    // Reads the tables at once (the kernel answers a read in the call that asks it); the state is
    // ready on return unless the kernel refused, in which case `isReady` stays false.
    explicit NetlinkRouteMonitor(Listener listener, QString sysClassNet = QStringLiteral("/sys/class/net"));
    ~NetlinkRouteMonitor();
    NetlinkRouteMonitor(const NetlinkRouteMonitor&) = delete;
    NetlinkRouteMonitor& operator=(const NetlinkRouteMonitor&) = delete;

    bool isReady() const { return m_ready; }
    const NetworkLinkState& state() const { return m_state; }

    // Adds the links and main-table default routes found in a buffer of rtnetlink messages
    // to `state`; true once the buffer holds the end of a dump answering `sequence`.
    // Messages of other sequences are left out.
    static bool parse(QByteArrayView messages, quint32 sequence, NetworkLinkState& state, bool& failed);
    // The medium of a link, from its hardware type and what sysfs says of it.
    static QNetworkInformation::TransportMedium mediumOf(const QString& sysClassNet, const QString& name, unsigned short hardwareType);

private:
    enum class Phase { idle, links, routes };

    void onEvents();
    void startRead();
    void onDumpReadable();
    bool request(int type);
    void finish();

    Listener m_listener;
    QString m_sysClassNet;
    int m_eventSocket = -1;
    int m_dumpSocket = -1;
    std::unique_ptr<QSocketNotifier> m_eventNotifier;
    std::unique_ptr<QSocketNotifier> m_dumpNotifier;
    Phase m_phase = Phase::idle;
    bool m_readAgain = false;
    quint32 m_sequence = 0;
    NetworkLinkState m_reading;
    NetworkLinkState m_state;
    bool m_ready = false;
    QByteArray m_buffer;
};

}  // namespace tavix

#endif
