/*
 * Checks that the domain package's registrations resolve into working use cases. The first two
 * tests use a local ServiceLocator, call configureDomainInjection and then add mock repositories,
 * which shows that the repositories may arrive later than the use cases. The last one goes through
 * DomainConfig and the process-wide locator, so it has to restore that shared state.
 */
#include "domain/src/config/domain_config.h"
#include "domain/src/di/domain_injection.h"
#include "domain/src/use_cases/endpoint/endpoint_use_case.h"
#include "domain/src/use_cases/user/delete_push_device_use_case.h"
#include "domain/src/use_cases/user/fetch_active_user_plan_use_case.h"
#include "domain/src/use_cases/vpn/set_vpn_disconnect_use_case.h"
#include "domain/testing/mock_endpoint_connection_repository.h"
#include "domain/testing/mock_endpoint_repository.h"
#include "domain/testing/mock_user_repository.h"
#include "domain/testing/mock_vpn_repository.h"
#include "shared/testing/support/async_test.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

using ::testing::NiceMock;
using namespace tavix::testing;

TEST(DomainInjection, UseCasesAreBuiltPerLookupFromTheRegisteredRepositories)
{
    ServiceLocator locator;
    configureDomainInjection(locator);

    // Lookups before the data package registered its repositories fail in the locator.
    EXPECT_THROW(locator.get<FetchActiveUserPlan>(), ServiceNotRegistered);

    // Registered under the interface type, because the use cases look up UserRepository and not
    // the mock class.
    locator.registerSingleton<UserRepository>(std::make_shared<NiceMock<MockUserRepository>>());
    locator.registerSingleton<VPNRepository>(std::make_shared<NiceMock<MockVPNRepository>>());
    const auto first = locator.get<FetchActiveUserPlan>();
    const auto second = locator.get<FetchActiveUserPlan>();
    ASSERT_NE(first, nullptr);
    // Two lookups give two objects: use cases are built anew while the repositories stay shared
    // singletons.
    EXPECT_NE(first, second);
    EXPECT_NE(locator.get<SetVpnDisconnectUseCase>(), nullptr);
    EXPECT_NE(locator.get<DeletePushDeviceUseCase>(), nullptr);
}

TEST(DomainInjection, EndpointUseCaseReachesBothRepositories)
{
    ServiceLocator locator;
    configureDomainInjection(locator);
    // Keeps pointers of the mock types, since the expectation and changesChannel below can't be
    // reached through the interfaces.
    auto endpoints = std::make_shared<NiceMock<MockEndpointRepository>>();
    auto connection = std::make_shared<NiceMock<MockEndpointConnectionRepository>>();
    locator.registerSingleton<EndpointRepository>(endpoints);
    locator.registerSingleton<EndpointConnectionRepository>(connection);
    // WillOnce also demands the call: the test fails if panelOrigin() is answered without asking
    // the repository.
    EXPECT_CALL(*endpoints, panelOrigin()).WillOnce(::testing::Return(QStringLiteral("https://panel.example")));

    const auto useCase = locator.get<EndpointUseCase>();
    EXPECT_EQ(useCase->panelOrigin(), QStringLiteral("https://panel.example"));
    QStringList changes;
    // The lambda writes to a local list by reference, so the signal must not fire after this
    // test's scope ends.
    QObject::connect(&useCase->changes(), &ApiBaseChanges::changed,
                     [&changes](const QString& apiBase) { changes << apiBase; });
    // Emitted on the mock's own channel and received through the use case, which proves that
    // changes() hands out the repository's channel and not another one.
    emit connection->changesChannel.changed(QStringLiteral("https://api2.example"));
    EXPECT_EQ(changes, QStringList{QStringLiteral("https://api2.example")});
}

TEST(DomainConfig, InitRegistersTheUseCasesInTheProcessLocator)
{
    // The locator outlives a single test; resetting before and after keeps registrations from
    // leaking in either direction.
    serviceLocator().reset();
    tavix::testing::await(DomainConfig::instance().init());
    // Asks for the registration without building the object: no repository is registered here, so
    // get() would throw for FetchActiveUserPlan.
    EXPECT_TRUE(serviceLocator().isRegistered<FetchActiveUserPlan>());
    EXPECT_TRUE(serviceLocator().isRegistered<EndpointUseCase>());
    serviceLocator().reset();
}

}  // namespace
}  // namespace tavix
