/*
 * Passes the application's engine calls on to a shared desktop object and returns its results and
 * broadcasts unchanged. Only initialize adds work: it picks the engine's folders and runs once
 * through a shared operation. Every call first goes through platform(), which throws when the
 * client was built without a desktop.
 */
#include "veltra_singbox_client/src/desktop/singbox_client.h"

#include "veltra_singbox_client/src/errors/vpn_error.h"

#include <QDir>
#include <QStandardPaths>

namespace tavix {

const QString SingboxClient::noPlatformMessage = QStringLiteral("SingboxPlatformInterface not initialized");

SingboxClient::SingboxClient(std::shared_ptr<SingboxDesktop> desktop) : m_desktop(std::move(desktop)) {}

// The calls below hold no reference of their own: the desktop's life is its owners' to decide.
SingboxDesktop& SingboxClient::platform() const
{
    // A client with a null desktop can be built; it fails here on first use. In the coroutines the
    // error surfaces when the task is awaited.
    if (!m_desktop) {
        throw StateError(noPlatformMessage);
    }
    return *m_desktop;
}

QCoro::Task<> SingboxClient::initialize()
{
    // A factory is passed, not a task, because calling _doInit would already start it; this way
    // run decides whether that happens.
    const auto factory = [this] { return _doInit(); };
    co_await m_init.run(factory);
}

QCoro::Task<> SingboxClient::_doInit()
{
    SingboxDesktop& desktop = platform();
    const QString cacheDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString tempDir = QDir::tempPath();
    // Qt returns an empty path when it finds no location; the engine's folder would then be
    // /veltra_singbox_client_engine, at the root of the file system.
    if (cacheDir.isEmpty()) {
        throw StateError(QStringLiteral("application cache folder is not available"));
    }
    EngineOptions options;
    options.baseDir = cacheDir + QStringLiteral("/veltra_singbox_client_engine");
    options.workingDir = options.baseDir + QStringLiteral("/working");
    options.tempDir = tempDir;
    co_await desktop.initialize(std::move(options));
}

QCoro::Task<ServiceState> SingboxClient::getServiceState()
{
    co_return co_await platform().getServiceState();
}

Broadcast<ServiceState>& SingboxClient::serviceStateStream()
{
    // This is the desktop's own broadcast, so the reference lasts only as long as the desktop.
    // Like the other stream getters this is no coroutine, and a missing desktop throws at the call
    // itself.
    return platform().serviceStateStream();
}

Broadcast<QString>& SingboxClient::faultStream()
{
    return platform().faultStream();
}

Broadcast<TrafficStats>& SingboxClient::trafficStatsStream()
{
    return platform().trafficStatsStream();
}

Broadcast<QList<OutboundGroup>>& SingboxClient::outboundGroupStream()
{
    return platform().outboundGroupStream();
}

QCoro::Task<> SingboxClient::connect(SessionOptions options)
{
    co_await platform().connect(std::move(options));
}

QCoro::Task<> SingboxClient::disconnect()
{
    co_await platform().disconnect();
}

QCoro::Task<> SingboxClient::checkConfig(QString content)
{
    co_await platform().checkConfig(std::move(content));
}

QCoro::Task<> SingboxClient::urlTest(QString groupTag)
{
    co_await platform().urlTest(std::move(groupTag));
}

QCoro::Task<> SingboxClient::selectOutbound(QString groupTag, QString outboundTag)
{
    co_await platform().selectOutbound(std::move(groupTag), std::move(outboundTag));
}

QCoro::Task<> SingboxClient::closeAllConnections()
{
    co_await platform().closeAllConnections();
}

QCoro::Task<bool> SingboxClient::requestVPNPermission()
{
    // False means that the elevated step did not succeed or that the daemon did not answer
    // afterwards.
    co_return co_await platform().requestVPNPermission();
}

}  // namespace tavix
