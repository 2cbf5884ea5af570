#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

#include <memory>

namespace tavix {

// The device's current connection kinds ("wifi", "ethernet", "mobile", "vpn", "other", "none").
// A list that holds only "none", or an empty list, means offline.
class ConnectivityChecker {
public:
    virtual ~ConnectivityChecker() = default;
    virtual QCoro::Task<QStringList> checkConnectivity() = 0;

    // The process's checker, made at its first use unless one was installed before.
    static std::shared_ptr<ConnectivityChecker> shared();
    static void setShared(std::shared_ptr<ConnectivityChecker> checker);
};

}  // namespace tavix
