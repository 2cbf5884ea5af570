#pragma once

#include "shared/async/completion.h"
#include "shared/state/liveness.h"
#include "veltra_singbox_client/src/link/daemon_link.h"
#include "veltra_singbox_client/src/link/daemon_protocol.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavix {

class TimerService;

// A link that opens the real one, and with it loads the wire protocol, only once the daemon
// accepts connections. Until then each call fails at once, as a call to a daemon that nobody runs
// fails, so a program that never meets a running daemon never loads gRPC and its threads.
class DeferredDaemonLink final : public DaemonLink {
public:
    // Whether something accepts connections at the address ("host:port").
    using Probe = std::function<QCoro::Task<bool>(QString address, TimerService& timers)>;

    DeferredDaemonLink(QString address, TimerService& timers, DaemonProtocolSource protocol, Probe probe = accepts);
    ~DeferredDaemonLink() override;

    // A TCP connection attempt, bounded in time; an address without a port counts as answering,
    // so that the real link reports what is wrong with it.
    static QCoro::Task<bool> accepts(QString address, TimerService& timers);

    // Starts opening the real link without asking whether the daemon answers: for a caller that
    // is about to start the daemon and will need the link right after.
    void prepare() override;
    bool isOpen() const { return m_real != nullptr; }

    std::shared_ptr<StreamControl> subscribeServiceStatus(StreamHandlers<DaemonStatusMessage> handlers,
                                                          std::optional<std::chrono::milliseconds> deadline) override;
    std::shared_ptr<StreamControl> subscribeTraffic(StreamHandlers<TrafficStats> handlers) override;
    std::shared_ptr<StreamControl> subscribeGroups(StreamHandlers<QList<OutboundGroup>> handlers) override;

    QCoro::Task<> startService(QString configContent, std::chrono::milliseconds deadline) override;
    QCoro::Task<> stopService(std::chrono::milliseconds deadline) override;
    QCoro::Task<> urlTest(QString outboundTag, std::chrono::milliseconds deadline) override;
    QCoro::Task<> selectOutbound(QString groupTag, QString outboundTag, std::chrono::milliseconds deadline) override;
    QCoro::Task<> closeAllConnections(std::chrono::milliseconds deadline) override;
    QCoro::Task<DaemonInfoMessage> daemonInfo(std::chrono::milliseconds deadline) override;

private:
    template <typename Message>
    using Opener = std::function<std::shared_ptr<StreamControl>(DaemonLink&, StreamHandlers<Message>)>;

    // The real link: at once when open, else after a probe (when `probe`) and the protocol's load.
    // Fails with a GrpcError.
    QCoro::Task<DaemonLink*> reach(bool probe);
    // The same, with the failure as the result: a stream that finds no daemon, which its follower
    // meets again on every retry while nobody runs the daemon, ends without an exception.
    struct Reached {
        DaemonLink* link = nullptr;
        std::optional<GrpcError> failure;  // when there is no link
    };
    QCoro::Task<Reached> tryReach(bool probe);
    QCoro::Task<> open(Completion<DaemonLink*> opening);
    template <typename Message>
    std::shared_ptr<StreamControl> deferStream(StreamHandlers<Message> handlers, Opener<Message> opener);

    QString m_address;
    TimerService* m_timers;
    DaemonProtocolSource m_protocol;
    Probe m_probe;
    std::unique_ptr<DaemonLink> m_real;
    std::optional<Completion<DaemonLink*>> m_opening;  // shared by the calls made while it opens
    Liveness m_alive;
};

}  // namespace tavix
