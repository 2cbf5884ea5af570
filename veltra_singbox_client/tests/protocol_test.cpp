// Wire details of the daemon protocol that the client relies on, and the facade without a platform.
#include "veltra_singbox_client/testing/standin_fixture.h"

#include "shared/testing/support/fake_timer_service.h"
#include "veltra_singbox_client/src/desktop/singbox_client.h"
#include "veltra_singbox_client/src/grpc/grpc_bridge.h"

#include "daemon.pb.h"

namespace tavix::testing {
namespace {

TEST(DaemonProtocol, UnknownOrMissingFieldsDecodeToDefaults)
{
    daemon::ServiceStatus outOfRange;
    ASSERT_TRUE(outOfRange.ParseFromString(std::string("\x08\x07", 2)));  // status = 7
    EXPECT_EQ(SingboxDesktop::stateFromStatus(outOfRange.status()), ServiceState::stopped);

    daemon::ServiceStatus unknownOnly;
    ASSERT_TRUE(unknownOnly.ParseFromString(std::string("\x48\x01", 2)));  // field 9, unknown here
    EXPECT_EQ(unknownOnly.status(), daemon::ServiceStatus::IDLE);
    EXPECT_TRUE(unknownOnly.errormessage().empty());

    const struct {
        int status;
        ServiceState state;
    } mapping[] = {{0, ServiceState::stopped}, {1, ServiceState::starting}, {2, ServiceState::started},
                   {3, ServiceState::stopping}, {4, ServiceState::stopped}};
    for (const auto& m : mapping) {
        EXPECT_EQ(SingboxDesktop::stateFromStatus(m.status), m.state) << m.status;
    }
}

TEST(SingboxClientFacade, WithoutAPlatformEveryOperationFails)
{
    SingboxClient client(nullptr);
    try {
        finish(client.getServiceState());
        ADD_FAILURE() << "no error";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("SingboxPlatformInterface not initialized"));
    }
    EXPECT_THROW(client.faultStream(), StateError);
}

// The process has one desktop, in the locator, on the locator's one timer service.
TEST(SingboxClientFacade, RegistrationPutsOneDesktopOnTheLocatorsClock)
{
    ServiceLocator bare;
    SingboxDesktop::registerWith(bare);
    ASSERT_TRUE(bare.isRegistered<SingboxDesktop>());
    EXPECT_EQ(bare.get<SingboxDesktop>()->environment().timers, bare.get<TimerService>().get());

    ServiceLocator withClock;
    auto clock = std::make_shared<FakeTimerService>();
    withClock.registerSingleton<TimerService>(clock);
    SingboxDesktop::registerWith(withClock);
    EXPECT_EQ(withClock.get<SingboxDesktop>()->environment().timers, clock.get());
}

// An error in a handler that gRPC's completion posts, or in one stream listener, is logged and
// the event loop and the other listeners go on.
TEST(Guards, ThrowingHandlersAndListenersDoNotStopTheRest)
{
    FakeTimerService clock;
    GrpcBridge bridge(clock);
    bool nextRan = false;
    GrpcBridge::post(bridge.context(), [] { throw std::runtime_error("handler failed"); });
    GrpcBridge::post(bridge.context(), [&] { nextRan = true; });
    EXPECT_TRUE(spinUntil([&] { return nextRan; }));

    Broadcast<int> stream;
    int reached = 0;
    auto failing = stream.listen([](int) { throw std::runtime_error("listener failed"); });
    auto healthy = stream.listen([&](int value) { reached = value; });
    stream.add(7);
    EXPECT_EQ(reached, 7);
}

}  // namespace
}  // namespace tavix::testing
