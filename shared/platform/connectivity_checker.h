#pragma once

#include "shared/platform/connectivity_kind.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>

namespace tavix {

class SystemConnectivity;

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

// Over SystemConnectivity, made at the first check (unknown counts as connected).
class SystemConnectivityChecker final : public ConnectivityChecker {
public:
    SystemConnectivityChecker();
    ~SystemConnectivityChecker() override;
    QCoro::Task<QList<ConnectivityKind>> checkConnectivity() override;

private:
    std::unique_ptr<SystemConnectivity> m_system;
};

}  // namespace tavix
