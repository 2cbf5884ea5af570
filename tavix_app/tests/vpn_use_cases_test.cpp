/*
 * Checks that no VPN use case is left empty, and that two of them pass their arguments on to the
 * VPN and auth repository mocks and hand back what those answer.
 */
#include "tavix_app/testing/vpn_use_case_mocks.h"

#include "domain/testing/ready_task.h"
#include "shared/testing/support/async_test.h"

namespace tavix::testing {
namespace {

TEST(VpnUseCasesTest, EachUseCaseReachesItsOwnRepository)
{
    VpnUseCaseMocks mocks;
    VpnUseCases useCases = mocks.useCases();
    int missing = 0;
    // The lambda is generic because the use cases differ in type; each empty one adds 1.
    useCases.forEach([&](const auto& useCase) { missing += useCase ? 0 : 1; });
    EXPECT_EQ(missing, 0);

    EXPECT_CALL(*mocks.vpn, setVpnConfig(true, 3, 0)).WillOnce(ReturnTask(Either<VpnConfigModel>(VpnConfigModel{})));
    EXPECT_CALL(*mocks.auth, fetchSpParam(QStringLiteral("vpn_last_connect_ip"))).WillOnce(ReturnTask(QStringLiteral("10.0.0.1")));
    EXPECT_TRUE(await(useCases.setVpnConfig->execute(true, 3, 0)).has_value());
    EXPECT_EQ(await(useCases.fetchSpParam->execute(QStringLiteral("vpn_last_connect_ip"))), QStringLiteral("10.0.0.1"));
}

}  // namespace
}  // namespace tavix::testing
