#pragma once

#include "shared/async/shared_op.h"
#include "veltra_singbox_client/src/desktop/singbox_desktop.h"

namespace tavix {

// The engine client's facade: every operation forwards to the platform instance.
class SingboxClient {
public:
    static const QString noPlatformMessage;

    explicit SingboxClient(SingboxEnvironment environment);

    // Makes a fresh desktop the platform instance and initialises it; later calls get the
    // first call's outcome.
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
    static std::shared_ptr<SingboxDesktop> platform();

    SingboxEnvironment m_environment;
    SharedOp<> m_init{SharedOp<>::Keep::firstRun};
};

}  // namespace tavix
