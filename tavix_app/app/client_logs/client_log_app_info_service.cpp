/*
 * Builds the description of the application that goes with a log upload. `read` takes the version
 * text apart first and gives up early if it has no usable build number; the network check comes
 * after and may fail without spoiling the result. Version, OS and locale come through replaceable
 * functions.
 */
#include "tavix_app/app/client_logs/client_log_app_info_service.h"

#include "shared/platform/connectivity_checker.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSysInfo>

namespace tavix {

namespace {

// The order is the priority, since several kinds may be reported together: mobile with wifi counts
// as wifi. An empty list matches nothing and becomes `other`, not `none`.
std::optional<ClientLogNetwork> networkOf(const QList<ConnectivityKind>& kinds)
{
    if (kinds.contains(ConnectivityKind::wifi)) {
        return ClientLogNetwork::wifi;
    }
    if (kinds.contains(ConnectivityKind::mobile)) {
        return ClientLogNetwork::cellular;
    }
    if (kinds.contains(ConnectivityKind::none)) {
        return ClientLogNetwork::none;
    }
    return ClientLogNetwork::other;
}

}  // namespace

ClientLogAppInfoService::Platform ClientLogAppInfoService::systemPlatform()
{
    // The functions are called on each `read`, so values are taken at upload time. Qt writes a
    // locale as "ru_RU", which becomes the tag "ru-RU".
    return Platform{
        []() { return QCoreApplication::applicationVersion(); },
        []() -> std::optional<QString> {
            const QString text = QSysInfo::prettyProductName();
            return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        },
        []() { return QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-')); },
    };
}

ClientLogAppInfoService::ClientLogAppInfoService(std::shared_ptr<ConnectivityChecker> connectivity, Platform platform)
    : m_connectivity(std::move(connectivity)), m_platform(std::move(platform))
{
}

QCoro::Task<std::optional<ClientLogAppInfo>> ClientLogAppInfoService::read()
{
    // The version text carries the build after "+": "1.5.1+151".
    const QString full = m_platform.versionText();
    // For "1.5.1+151" the plus is at index 5, so the build is 151 and the version is the first 5
    // characters, "1.5.1". Without a plus `ok` stays false; "1.5.1+" and "1.5.1+x" fail to parse,
    // and "1.5.1+-1" is refused as negative.
    const qsizetype plus = full.indexOf(QLatin1Char('+'));
    bool ok = false;
    const qint64 build = plus < 0 ? -1 : full.mid(plus + 1).toLongLong(&ok);
    if (!ok || build < 0) {
        co_return std::nullopt;
    }

    std::optional<ClientLogNetwork> network;  // a failed check gives no network, not `none`
    if (m_connectivity) {
        try {
            network = networkOf(co_await m_connectivity->checkConnectivity());
        } catch (...) {
        }
    }

    ClientLogAppInfo info;
    info.platform = ClientLogPlatform::windows;
    info.build = build;
    info.version = full.left(plus);
    info.os = m_platform.osVersion();
    info.locale = m_platform.localeTag();
    info.network = network;
    co_return info;
}

}  // namespace tavix
