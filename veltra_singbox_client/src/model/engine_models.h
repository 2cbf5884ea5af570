/*
 * Plain values the client works with: the service's state, traffic figures, outbound groups, and
 * the options for a session and for the engine. Traffic and groups compare by value, so a caller
 * can tell a repeated message from a changed one.
 */
#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace tavix {

// The client's view of the daemon's service.
enum class ServiceState { stopped, starting, started, stopping };

QString serviceStateName(ServiceState state);

struct TrafficStats {
    std::int64_t uplink = 0;
    std::int64_t downlink = 0;
    std::int64_t uplinkTotal = 0;
    std::int64_t downlinkTotal = 0;
    bool operator==(const TrafficStats&) const = default;
};

struct OutboundGroupItem {
    QString tag;
    QString type;
    int urlTestDelay = 0;
    bool operator==(const OutboundGroupItem&) const = default;
};

struct OutboundGroup {
    QString tag;
    bool selectable = false;
    QString selected;
    QList<OutboundGroupItem> items;
    // Compares the items too, in list order: one changed delay or a different order makes two
    // groups unequal.
    bool operator==(const OutboundGroup&) const = default;
};

enum class SessionNetworkMode { vpn };

// One session to start; only the configuration text reaches the daemon.
struct SessionOptions {
    QString configContent;
    SessionNetworkMode networkMode = SessionNetworkMode::vpn;
    bool systemProxyEnabled = false;
    bool oomKillerEnabled = false;
    std::int64_t oomMemoryLimit = 0;
};

struct EngineOptions {
    QString baseDir;
    QString workingDir;
    QString tempDir;
    int port = 10086;
    QString extra;
};

}  // namespace tavix
