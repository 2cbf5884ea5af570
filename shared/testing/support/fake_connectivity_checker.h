#pragma once

#include "shared/platform/connectivity_checker.h"

#include <stdexcept>

namespace tavix::testing {

// Reports what the test sets; counts the checks; can fail like a broken platform call.
class FakeConnectivityChecker final : public ConnectivityChecker {
public:
    QList<ConnectivityKind> kinds{ConnectivityKind::wifi};
    bool throws = false;
    int checks = 0;

    void setOnline(bool online) { kinds = online ? QList<ConnectivityKind>{ConnectivityKind::wifi} : QList<ConnectivityKind>{ConnectivityKind::none}; }

    QCoro::Task<QList<ConnectivityKind>> checkConnectivity() override
    {
        ++checks;
        if (throws) {
            throw std::runtime_error("connectivity check failed");
        }
        co_return QList<ConnectivityKind>(kinds);  // a copy: QCoro moves what co_return names
    }
};

}  // namespace tavix::testing
