// Wire details of the daemon protocol that the client relies on, and the facade without a platform.
#include "standin_fixture.h"

#include "veltra_singbox_client/src/desktop/singbox_client.h"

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
    SingboxPlatformInterface::setInstance(nullptr);
    SingboxClient client(SingboxEnvironment{});
    try {
        finish(client.getServiceState());
        ADD_FAILURE() << "no error";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("SingboxPlatformInterface not initialized"));
    }
    EXPECT_THROW(client.faultStream(), StateError);
}

}  // namespace
}  // namespace tavix::testing
