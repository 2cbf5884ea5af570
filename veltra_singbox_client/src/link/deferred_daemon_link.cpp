/*
 * Stands in for a daemon link and opens the real one only when a call needs it. Calls go through
 * tryReach, which probes the address first, so that the protocol is not fetched while nothing
 * answers; prepare() skips the probe. m_opening is the attempt that concurrent callers share, and
 * m_real, once set, serves every later call directly. Streams return a control at once and attach
 * the real stream afterwards. Coroutines here can outlive the link, so they check a liveness token
 * before touching members after a wait.
 */
#include "veltra_singbox_client/src/link/deferred_daemon_link.h"

#include "shared/async/spawn.h"
#include "shared/async/timer_service.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"

#include <QTcpSocket>

namespace tavix {

namespace {

using namespace std::chrono_literals;

constexpr int cancelledStatus = 1;     // the gRPC status of a call cut off on the client's side
constexpr int unavailableStatus = 14;  // the gRPC status of a call that found no server
constexpr std::chrono::milliseconds probeLimit = 2s;
const QString logName = QStringLiteral("DeferredDaemonLink");

GrpcError linkClosed()
{
    return GrpcError(cancelledStatus, QStringLiteral("The link to the daemon was closed"));
}

// A stream whose real call opens later: a cancel before then keeps it from opening at all.
class DeferredStream final : public StreamControl {
public:
    void cancel() override
    {
        cancelled = true;
        // Moving the pointer out first leaves `inner` null, so a repeated cancel, or one made from
        // within this one, does not reach the real stream twice.
        if (auto current = std::move(inner)) {
            current->cancel();
        }
    }

    bool cancelled = false;
    std::shared_ptr<StreamControl> inner;
};

}  // namespace

DeferredDaemonLink::DeferredDaemonLink(QString address, TimerService& timers, DaemonProtocolSource protocol, Probe probe)
    : m_address(std::move(address)), m_timers(&timers), m_protocol(std::move(protocol)), m_probe(std::move(probe))
{
}

DeferredDaemonLink::~DeferredDaemonLink() = default;

// Tests by a plain TCP connect whether something listens. An address without a usable port counts
// as accepting, which leaves the verdict to the real call.
QCoro::Task<bool> DeferredDaemonLink::accepts(QString address, TimerService& timers)
{
    // For "localhost:9090" the colon is at 9, giving host "localhost" and port 9090.
    // "unix:/run/d.sock" has no number after the colon and "host:70000" exceeds 16 bits, so both
    // return true.
    const qsizetype colon = address.lastIndexOf(u':');
    bool validPort = false;
    const quint16 port = colon > 0 ? address.mid(colon + 1).toUShort(&validPort) : 0;
    if (!validPort) {
        co_return true;
    }
    // Deleted later: the answer arrives inside the socket's own signal.
    auto* socket = new QTcpSocket();
    Completion<bool> answered;
    QObject::connect(socket, &QTcpSocket::connected, socket, [answered]() mutable { answered.complete(true); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [answered]() mutable { answered.complete(false); });
    // Silence counts as a refusal after two seconds, for instance when packets are dropped and no
    // error comes back.
    TimerHandle limit = timers.singleShot(probeLimit, [answered]() mutable { answered.complete(false); });
    socket->connectToHost(address.left(colon), port);
    const bool accepted = co_await answered;
    limit.cancel();
    socket->abort();
    socket->deleteLater();
    co_return accepted;
}

void DeferredDaemonLink::prepare()
{
    if (m_real || m_opening) {
        return;
    }
    // Set before open() is started, so that a further prepare() or tryReach joins this attempt.
    m_opening = Completion<DaemonLink*>();
    spawn(open(*m_opening), logName);
}

// Receives the completion by value, so waiters can still be answered after the link and its
// m_opening are gone.
QCoro::Task<> DeferredDaemonLink::open(Completion<DaemonLink*> opening)
{
    const LivenessToken alive = m_alive.token();
    try {
        DaemonProtocol* protocol = co_await m_protocol();
        // The link may have been destroyed during the wait, so no member may be used before this
        // check.
        if (!alive) {
            opening.fail(std::make_exception_ptr(linkClosed()));
            co_return;
        }
        // m_real is set before the completion, so a resumed waiter already finds the link in
        // place.
        m_real = protocol->connect(m_address, *m_timers);
        opening.complete(m_real.get());
    } catch (const std::exception& error) {
        // The token is tested first because m_opening is a member. The comparison keeps an old
        // attempt from clearing a newer one.
        if (alive && m_opening == opening) {
            m_opening.reset();  // a later call tries again
        }
        // Wraps whatever went wrong as a GrpcError, the one type that tryReach catches.
        opening.fail(std::make_exception_ptr(GrpcError(unavailableStatus, QString::fromUtf8(error.what()))));
    }
}

// The throwing form of tryReach, for calls whose caller awaits a task. Streams use tryReach
// itself, since they report a failure through onEnd.
QCoro::Task<DaemonLink*> DeferredDaemonLink::reach(bool probe)
{
    Reached reached = co_await tryReach(probe);
    if (reached.failure) {
        throw *reached.failure;
    }
    co_return reached.link;
}

QCoro::Task<DeferredDaemonLink::Reached> DeferredDaemonLink::tryReach(bool probe)
{
    if (m_real) {
        co_return Reached{m_real.get(), std::nullopt};
    }
    const LivenessToken alive = m_alive.token();
    // An attempt already under way makes the probe pointless; the call just joins it.
    if (probe && !m_opening) {
        const bool answers = co_await m_probe(m_address, *m_timers);
        if (!alive) {
            co_return Reached{nullptr, linkClosed()};
        }
        // During the probe another caller may have opened the link, or begun to. A negative answer
        // therefore counts only if no attempt exists by now.
        if (m_real) {
            co_return Reached{m_real.get(), std::nullopt};
        }
        if (!answers && !m_opening) {
            co_return Reached{nullptr, GrpcError(unavailableStatus, QStringLiteral("failed to connect to all addresses; last error: "
                                                                                   "ipv4:%1: Connection refused")
                                                                        .arg(m_address))};
        }
    }
    prepare();
    const Completion<DaemonLink*> opening = *m_opening;
    Reached reached;
    try {
        reached.link = co_await opening;
    } catch (const GrpcError& error) {
        reached.failure = error;
    }
    // The opening can succeed and the link still be destroyed before this coroutine resumes;
    // reached.link would then point to a deleted object.
    if (!reached.failure && !alive) {
        co_return Reached{nullptr, linkClosed()};
    }
    co_return reached;
}

template <typename Message>
std::shared_ptr<StreamControl> DeferredDaemonLink::deferStream(StreamHandlers<Message> handlers, Opener<Message> opener)
{
    if (m_real) {
        return opener(*m_real, std::move(handlers));
    }
    auto stream = std::make_shared<DeferredStream>();
    // Captures nothing and takes all it needs as parameters, which are kept in the coroutine's
    // frame. Captures would be lost with the lambda when deferStream returns, while the coroutine
    // may still be waiting.
    auto follow = [](DeferredDaemonLink* self, std::shared_ptr<DeferredStream> stream, StreamHandlers<Message> handlers,
                     Opener<Message> opener) -> QCoro::Task<> {
        const Reached reached = co_await self->tryReach(true);
        // Tested before the failure, so a stream cancelled while waiting neither opens nor gets an
        // onEnd from here.
        if (stream->cancelled) {
            co_return;
        }
        if (reached.failure) {
            if (handlers.onEnd) {
                handlers.onEnd(reached.failure);
            }
            co_return;
        }
        // From here on, cancel() reaches the real stream through `inner`.
        stream->inner = opener(*reached.link, std::move(handlers));
    };
    spawn(follow(this, stream, std::move(handlers), std::move(opener)), logName);
    return stream;
}

std::shared_ptr<StreamControl> DeferredDaemonLink::subscribeServiceStatus(StreamHandlers<DaemonStatusMessage> handlers,
                                                                          std::optional<std::chrono::milliseconds> deadline)
{
    // The deadline is handed over when the real stream opens, so time spent probing and loading
    // does not count against it.
    return deferStream<DaemonStatusMessage>(std::move(handlers), [deadline](DaemonLink& link, StreamHandlers<DaemonStatusMessage> h) {
        return link.subscribeServiceStatus(std::move(h), deadline);
    });
}

std::shared_ptr<StreamControl> DeferredDaemonLink::subscribeTraffic(StreamHandlers<TrafficStats> handlers)
{
    return deferStream<TrafficStats>(std::move(handlers), [](DaemonLink& link, StreamHandlers<TrafficStats> h) {
        return link.subscribeTraffic(std::move(h));
    });
}

std::shared_ptr<StreamControl> DeferredDaemonLink::subscribeGroups(StreamHandlers<QList<OutboundGroup>> handlers)
{
    return deferStream<QList<OutboundGroup>>(std::move(handlers), [](DaemonLink& link, StreamHandlers<QList<OutboundGroup>> h) {
        return link.subscribeGroups(std::move(h));
    });
}

QCoro::Task<> DeferredDaemonLink::startService(QString configContent, std::chrono::milliseconds deadline)
{
    // As with the calls below, the deadline covers the real call alone. A failed reach throws
    // here, before the configuration is handed on.
    DaemonLink* link = co_await reach(true);
    co_await link->startService(std::move(configContent), deadline);
}

QCoro::Task<> DeferredDaemonLink::stopService(std::chrono::milliseconds deadline)
{
    DaemonLink* link = co_await reach(true);
    co_await link->stopService(deadline);
}

QCoro::Task<> DeferredDaemonLink::urlTest(QString outboundTag, std::chrono::milliseconds deadline)
{
    DaemonLink* link = co_await reach(true);
    co_await link->urlTest(std::move(outboundTag), deadline);
}

QCoro::Task<> DeferredDaemonLink::selectOutbound(QString groupTag, QString outboundTag, std::chrono::milliseconds deadline)
{
    DaemonLink* link = co_await reach(true);
    co_await link->selectOutbound(std::move(groupTag), std::move(outboundTag), deadline);
}

QCoro::Task<> DeferredDaemonLink::closeAllConnections(std::chrono::milliseconds deadline)
{
    DaemonLink* link = co_await reach(true);
    co_await link->closeAllConnections(deadline);
}

QCoro::Task<DaemonInfoMessage> DeferredDaemonLink::daemonInfo(std::chrono::milliseconds deadline)
{
    DaemonLink* link = co_await reach(true);
    co_return co_await link->daemonInfo(deadline);
}

}  // namespace tavix
