/*
 * Gives a test shared pointers to three nice mocks and builds the VPN use cases over those same
 * objects, so an expectation set on a member here governs the use cases too, and a call without
 * one passes without a warning.
 */
#pragma once

#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/mock_user_repository.h"
#include "domain/testing/mock_vpn_repository.h"
#include "tavix_app/app/logic/vpn/vpn_use_cases.h"

#include <memory>

namespace tavix::testing {

// The repositories behind the VPN use cases as mocks that allow any call.
struct VpnUseCaseMocks {
    std::shared_ptr<::testing::NiceMock<MockVPNRepository>> vpn = std::make_shared<::testing::NiceMock<MockVPNRepository>>();
    std::shared_ptr<::testing::NiceMock<MockAuthRepository>> auth = std::make_shared<::testing::NiceMock<MockAuthRepository>>();
    std::shared_ptr<::testing::NiceMock<MockUserRepository>> user = std::make_shared<::testing::NiceMock<MockUserRepository>>();

    VpnUseCases useCases() const { return VpnUseCases::over(vpn, auth, user); }
};

}  // namespace tavix::testing
