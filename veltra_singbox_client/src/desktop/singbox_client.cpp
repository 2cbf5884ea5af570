#include "veltra_singbox_client/src/desktop/singbox_client.h"

#include "veltra_singbox_client/src/errors/vpn_error.h"

#include <QDir>
#include <QStandardPaths>

namespace tavix {

const QString SingboxClient::noPlatformMessage = QStringLiteral("SingboxPlatformInterface not initialized");

SingboxClient::SingboxClient(SingboxEnvironment environment) : m_environment(std::move(environment)) {}

std::shared_ptr<SingboxDesktop> SingboxClient::platform()
{
    auto desktop = SingboxPlatformInterface::instance();
    if (!desktop) {
        throw StateError(noPlatformMessage);
    }
    return desktop;
}

QCoro::Task<> SingboxClient::initialize()
{
    const auto factory = [this] { return _doInit(); };
    co_await m_init.run(factory);
}

QCoro::Task<> SingboxClient::_doInit()
{
    auto desktop = std::make_shared<SingboxDesktop>(m_environment);
    SingboxPlatformInterface::setInstance(desktop);
    const QString cacheDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString tempDir = QDir::tempPath();
    if (cacheDir.isEmpty()) {
        throw StateError(QStringLiteral("application cache folder is not available"));
    }
    EngineOptions options;
    options.baseDir = cacheDir + QStringLiteral("/veltra_singbox_client_engine");
    options.workingDir = options.baseDir + QStringLiteral("/working");
    options.tempDir = tempDir;
    co_await desktop->initialize(std::move(options));
}

QCoro::Task<ServiceState> SingboxClient::getServiceState()
{
    auto desktop = platform();
    co_return co_await desktop->getServiceState();
}

Broadcast<ServiceState>& SingboxClient::serviceStateStream()
{
    return platform()->serviceStateStream();
}

Broadcast<QString>& SingboxClient::faultStream()
{
    return platform()->faultStream();
}

Broadcast<TrafficStats>& SingboxClient::trafficStatsStream()
{
    return platform()->trafficStatsStream();
}

Broadcast<QList<OutboundGroup>>& SingboxClient::outboundGroupStream()
{
    return platform()->outboundGroupStream();
}

QCoro::Task<> SingboxClient::connect(SessionOptions options)
{
    auto desktop = platform();
    co_await desktop->connect(std::move(options));
}

QCoro::Task<> SingboxClient::disconnect()
{
    auto desktop = platform();
    co_await desktop->disconnect();
}

QCoro::Task<> SingboxClient::checkConfig(QString content)
{
    auto desktop = platform();
    co_await desktop->checkConfig(std::move(content));
}

QCoro::Task<> SingboxClient::urlTest(QString groupTag)
{
    auto desktop = platform();
    co_await desktop->urlTest(std::move(groupTag));
}

QCoro::Task<> SingboxClient::selectOutbound(QString groupTag, QString outboundTag)
{
    auto desktop = platform();
    co_await desktop->selectOutbound(std::move(groupTag), std::move(outboundTag));
}

QCoro::Task<> SingboxClient::closeAllConnections()
{
    auto desktop = platform();
    co_await desktop->closeAllConnections();
}

QCoro::Task<bool> SingboxClient::requestVPNPermission()
{
    auto desktop = platform();
    co_return co_await desktop->requestVPNPermission();
}

}  // namespace tavix
