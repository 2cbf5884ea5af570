/*
 * Wires a real ClientLogService to fakes, so a test can change the configuration, version or clock
 * and then call settle to let pending work finish. Members are declared in dependency order.
 */
#pragma once

#include "shared/testing/support/fake_connectivity_checker.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/client_logs/client_log_app_info_service.h"
#include "tavix_app/app/client_logs/client_log_service.h"
#include "tavix_app/testing/fake_app_config_source.h"
#include "tavix_app/testing/fake_client_log_repository.h"

#include <QCoreApplication>

namespace tavix::testing {

// A client-log recorder over an in-memory buffer, a configuration the test sets and the fake clock.
struct ClientLogHarness {
    static AppLogsConfig enabledLogs(ClientLogLevel level = ClientLogLevel::info)
    {
        AppLogsConfig logs;
        logs.enabled = true;
        logs.level = level;
        return logs;
    }

    // The version closure captures this harness and reads versionText at each call, so a later
    // change is seen. The harness must therefore not move.
    ClientLogAppInfoService::Platform platform()
    {
        return {[this]() { return versionText; }, []() { return std::optional<QString>(QStringLiteral("Windows 11")); },
                []() { return QStringLiteral("ru-RU"); }};
    }

    ClientLogService::UseCases useCases()
    {
        return {SaveClientLogUseCase(repository), ClearClientLogsUseCase(repository),
                ReadClientLogBufferUseCase(repository), SendClientLogsUseCase(repository)};
    }

    // Runs queued deliveries and finished writes.
    void settle()
    {
        // One round may queue work for the next: an event that sets a due timer is served by the
        // following flush. Chains longer than five rounds stay pending.
        for (int i = 0; i < 5; ++i) {
            timers.flush();
            QCoreApplication::processEvents();
        }
    }

    QString versionText = QStringLiteral("1.5.1+151");
    FakeTimerService timers;
    AppEventBus bus;
    FakeAppConfigSource config;
    std::shared_ptr<FakeClientLogRepository> repository = std::make_shared<FakeClientLogRepository>();
    std::shared_ptr<FakeConnectivityChecker> connectivity = std::make_shared<FakeConnectivityChecker>();
    std::shared_ptr<ClientLogAppInfoService> appInfo = std::make_shared<ClientLogAppInfoService>(connectivity, platform());
    // Declared last because it uses the members above; the fake timers also serve as its clock.
    ClientLogService service{bus, config, useCases(), appInfo, timers};
};

}  // namespace tavix::testing
