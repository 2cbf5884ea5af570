#pragma once

#include "veltra_singbox_client/src/link/stream_control.h"
#include "veltra_singbox_client/src/model/engine_models.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace tavix {

// One message of the daemon's service status stream, as it came over the wire.
struct DaemonStatusMessage {
    // The wire values of the daemon's status.
    static constexpr int idle = 0;
    static constexpr int starting = 1;
    static constexpr int started = 2;
    static constexpr int stopping = 3;
    static constexpr int fatal = 4;

    int status = idle;
    QString errorMessage;
};

// What the daemon says about the executable it runs from.
struct DaemonInfoMessage {
    qint64 executableSize = 0;
    qint64 executableModTimeUnix = 0;
};

// The calls of one channel to the daemon. Every result and stream event reaches the event loop of
// the thread that opened the link; a call fails with a GrpcError. Streams end when cancelled or
// when the link goes.
class DaemonLink {
public:
    virtual ~DaemonLink() = default;

    // Gets ready for calls that are about to come (a link that opens lazily starts opening).
    virtual void prepare() {}

    virtual std::shared_ptr<StreamControl> subscribeServiceStatus(StreamHandlers<DaemonStatusMessage> handlers,
                                                                  std::optional<std::chrono::milliseconds> deadline) = 0;
    virtual std::shared_ptr<StreamControl> subscribeTraffic(StreamHandlers<TrafficStats> handlers) = 0;
    virtual std::shared_ptr<StreamControl> subscribeGroups(StreamHandlers<QList<OutboundGroup>> handlers) = 0;

    virtual QCoro::Task<> startService(QString configContent, std::chrono::milliseconds deadline) = 0;
    virtual QCoro::Task<> stopService(std::chrono::milliseconds deadline) = 0;
    virtual QCoro::Task<> urlTest(QString outboundTag, std::chrono::milliseconds deadline) = 0;
    virtual QCoro::Task<> selectOutbound(QString groupTag, QString outboundTag, std::chrono::milliseconds deadline) = 0;
    virtual QCoro::Task<> closeAllConnections(std::chrono::milliseconds deadline) = 0;
    virtual QCoro::Task<DaemonInfoMessage> daemonInfo(std::chrono::milliseconds deadline) = 0;
};

}  // namespace tavix
