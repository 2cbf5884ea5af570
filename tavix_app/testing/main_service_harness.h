/*
 * Builds a MainService whose collaborators are mocks and fakes, so a test can construct one
 * without a repository that does real work. The mocks feed the use cases, the use cases and a
 * fixed package version feed the config store, and that store goes into the service together with
 * a fake URL launcher and empty links. All of this happens while the harness is being constructed,
 * so the order in which the members are declared is part of the design.
 */
#pragma once

#include "domain/src/use_cases/app_config/fetch_app_config_use_case.h"
#include "domain/src/use_cases/auth/fetch_is_auth_use_case.h"
#include "domain/src/use_cases/client_log/read_client_log_device_id_use_case.h"
#include "domain/testing/mock_app_config_repository.h"
#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/mock_client_log_repository.h"
#include "domain/testing/ready_task.h"
#include "tavix_app/app/app_config/app_config_service.h"
#include "tavix_app/app/app_config/app_config_store.h"
#include "tavix_app/app/logic/main_service.h"
#include "tavix_app/testing/fake_url_launcher.h"

#include <gmock/gmock.h>

#include <memory>

namespace tavix::testing {

// A MainService over mocks with nothing configured, for stores that only move its navigation.
class MainServiceHarness {
public:
    // Reads configRepository, logs and auth, which are already filled because members initialise
    // in declaration order; declared below config or service, they would still be unset here.
    explicit MainServiceHarness(TimerService& timers)
        : config(std::make_shared<AppConfigService>(
                     std::make_shared<FetchAppConfigUseCase>(configRepository),
                     std::make_shared<ReadClientLogDeviceIdUseCase>(logs),
                     []() { return AppConfigService::PackageInfo{QStringLiteral("1.0.0"), QStringLiteral("100")}; }),
                 timers),
          service(std::make_shared<FetchIsAuthUseCase>(auth), config, std::make_shared<FakeUrlLauncher>(),
                  MainService::Links{})
    {
    }

    std::shared_ptr<::testing::NiceMock<MockAppConfigRepository>> configRepository =
        std::make_shared<::testing::NiceMock<MockAppConfigRepository>>();
    std::shared_ptr<::testing::NiceMock<MockClientLogRepository>> logs =
        std::make_shared<::testing::NiceMock<MockClientLogRepository>>();
    // MainService reads the signed-in flag at creation.
    std::shared_ptr<::testing::NiceMock<MockAuthRepository>> auth = [] {
        // The answer is installed inside the initialiser, before service exists; set in the
        // constructor body it would come too late for that first read.
        auto repository = std::make_shared<::testing::NiceMock<MockAuthRepository>>();
        ON_CALL(*repository, fetchIsAuth()).WillByDefault(ReturnTask(false));
        return repository;
    }();
    AppConfigStore config;
    MainService service;
};

}  // namespace tavix::testing
