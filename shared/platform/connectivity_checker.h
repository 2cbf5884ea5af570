#pragma once

#include "shared/platform/connectivity_kind.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>

namespace tavix {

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

// Over QNetworkInformation, mapped by connectivityFromSystem (unknown counts as connected).
class QtConnectivityChecker final : public ConnectivityChecker {
public:
    QCoro::Task<QList<ConnectivityKind>> checkConnectivity() override;
};

}  // namespace tavix
