#pragma once

#include "shared/async/shared_op.h"
#include "veltra_singbox_client/src/desktop/singbox_desktop.h"

namespace tavix {

// The engine client's facade: every operation forwards to the desktop it was given, which it
// shares with the desktop's other users (the process has one, registered with the locator).
class SingboxClient {
public:
    static const QString noPlatformMessage;

    explicit SingboxClient(std::shared_ptr<SingboxDesktop> desktop);

    // Initialises the desktop with the engine's folders; later calls get the first call's outcome.
    QCoro::Task<> initialize();

    QCoro::Task<ServiceState> getServiceState();
    Broadcast<ServiceState>& serviceStateStream();
    Broadcast<QString>& faultStream();
    Broadcast<TrafficStats>& trafficStatsStream();
    Broadcast<QList<OutboundGroup>>& outboundGroupStream();
    QCoro::Task<> connect(SessionOptions options);
    QCoro::Task<> disconnect();
    QCoro::Task<> checkConfig(QString content);
    QCoro::Task<> urlTest(QString groupTag);
    QCoro::Task<> selectOutbound(QString groupTag, QString outboundTag);
    QCoro::Task<> closeAllConnections();
    QCoro::Task<bool> requestVPNPermission();

private:
    QCoro::Task<> _doInit();
    SingboxDesktop& platform() const;

    std::shared_ptr<SingboxDesktop> m_desktop;
    SharedOp<> m_init{SharedOp<>::Keep::firstRun};
};

}  // namespace tavix
