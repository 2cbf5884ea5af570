#pragma once

#include "shared/platform/connectivity_checker.h"

#include <stdexcept>

namespace tavix::testing {

// A connectivity answer set by the test; a failing query when `fails`.
class FakeConnectivityChecker final : public ConnectivityChecker {
public:
    QCoro::Task<QList<ConnectivityKind>> checkConnectivity() override
    {
        if (fails) {
            throw std::runtime_error("connectivity query failed");
        }
        co_return kinds;
    }
    QList<ConnectivityKind> kinds{ConnectivityKind::wifi};
    bool fails = false;
};

}  // namespace tavix::testing
