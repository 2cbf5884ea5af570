// Builds every repository mock once, so a mismatch with its interface fails here and not in a
// later package's tests.
#include "domain/testing/mock_app_config_repository.h"
#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/mock_catalog_repository.h"
#include "domain/testing/mock_client_log_repository.h"
#include "domain/testing/mock_endpoint_connection_repository.h"
#include "domain/testing/mock_endpoint_repository.h"
#include "domain/testing/mock_main_repository.h"
#include "domain/testing/mock_refresh_token_repository.h"
#include "domain/testing/mock_user_repository.h"
#include "domain/testing/mock_vpn_repository.h"
#include "domain/testing/ready_task.h"

namespace tavix::testing {

// Not called: constructing each mock instantiates all its members.
void instantiateRepositoryMocks()
{
    ::testing::NiceMock<MockAppConfigRepository> appConfig;
    ::testing::NiceMock<MockAuthRepository> auth;
    ::testing::NiceMock<MockCatalogRepository> catalog;
    ::testing::NiceMock<MockClientLogRepository> clientLog;
    ::testing::NiceMock<MockEndpointConnectionRepository> endpointConnection;
    ::testing::NiceMock<MockEndpointRepository> endpoint;
    ::testing::NiceMock<MockMainRepository> main;
    ::testing::NiceMock<MockRefreshTokenRepository> refreshToken;
    ::testing::NiceMock<MockUserRepository> user;
    ::testing::NiceMock<MockVPNRepository> vpn;
}

}  // namespace tavix::testing
