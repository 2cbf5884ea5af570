#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace tavix {

// Kinds of network connection the platform reports; an empty report or only `none` means offline.
enum class ConnectivityKind { none, wifi, ethernet, mobile, vpn, bluetooth, other };

QString connectivityKindName(ConnectivityKind kind);

// The platform's network connectivity status.
class ConnectivityChecker {
public:
    virtual ~ConnectivityChecker() = default;
    virtual QCoro::Task<QList<ConnectivityKind>> checkConnectivity() = 0;

    // True when any reported kind is not `none`.
    static bool isOnline(const QList<ConnectivityKind>& kinds);

    // The process's checker, made at its first use unless one was installed before.
    static std::shared_ptr<ConnectivityChecker> shared();
    static void setShared(std::shared_ptr<ConnectivityChecker> checker);
};

// Over QNetworkInformation. Where the platform has no reachability backend the state is unknown,
// which counts as a connection rather than offline.
class QtConnectivityChecker final : public ConnectivityChecker {
public:
    QCoro::Task<QList<ConnectivityKind>> checkConnectivity() override;
};

}  // namespace tavix
