/*
 * Supplies sign-in state and traffic quota from public fields, with two loads that count their
 * calls before they fail or succeed. Changes made through setSignedIn or a quota load emit
 * changed; direct writes to the fields do not.
 */
#pragma once

#include "tavix_app/app/logic/vpn/vpn_account.h"

#include <exception>
#include <optional>

namespace tavix::testing {

// An account whose state the test sets; the quota load answers `quotaLoads` and may install
// `nextQuota` first, the personal-info load may throw.
class FakeVpnAccount final : public VpnAccount {
public:
    bool isAuth() const override { return signedIn; }
    TrafficQuotaModel trafficQuota() const override { return quota; }

    QCoro::Task<bool> fetchTrafficQuota() override
    {
        ++quotaFetches;
        // An error wins over nextQuota, so a failed load leaves the old quota and emits nothing.
        if (quotaError) {
            std::rethrow_exception(quotaError);
        }
        // The value is not used up: each later load installs it again. It is also installed when
        // quotaLoads is false.
        if (nextQuota) {
            quota = *nextQuota;
            emit changed();
        }
        co_return quotaLoads;
    }

    QCoro::Task<> fetchPersonalInfo() override
    {
        ++personalInfoFetches;
        if (personalInfoError) {
            std::rethrow_exception(personalInfoError);
        }
        co_return;
    }

    void setSignedIn(bool value)
    {
        signedIn = value;
        emit changed();
    }

    bool signedIn = false;
    TrafficQuotaModel quota;
    std::optional<TrafficQuotaModel> nextQuota;
    bool quotaLoads = true;
    std::exception_ptr quotaError;
    std::exception_ptr personalInfoError;
    int quotaFetches = 0;
    int personalInfoFetches = 0;
};

}  // namespace tavix::testing
