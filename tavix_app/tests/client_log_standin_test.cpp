/*
 * Takes one launch record all the way from the recorder to a service running as a process of its
 * own. The recorder, repository, batch builder, HTTP client and delivery coordinator are the real
 * classes, while the secure store, connectivity and configuration are fakes. The record is saved
 * under a temporary profile, the coordinator sends it as a batch, and the test polls the service
 * until that batch turns up. Timers and network are real, so waiting is done by running the event
 * loop with an upper bound.
 */
#include "tavix_app/app/client_logs/client_log_delivery_coordinator.h"
#include "tavix_app/app/client_logs/client_log_service.h"

#include "data/src/repositories/source/client_log_batch_builder.h"
#include "data/src/repositories/source/client_log_repository_impl.h"
#include "data/src/repositories/source/preference/client_log_identity_data_source.h"
#include "data/src/repositories/source/preference/client_log_local_data_source.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "data/src/repositories/source/remote/client/base/rest_api_client.h"
#include "data/src/repositories/source/remote/client_log_api_service.h"
#include "data/src/repositories/source/remote/client_log_remote_data_source.h"
#include "data/testing/fake_secure_store.h"
#include "data/testing/scoped_http_environment.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_connectivity_checker.h"
#include "tavix_app/app/client_logs/client_log_app_info_service.h"
#include "tavix_app/testing/fake_app_config_source.h"
#include "standins/service/testing/standin_service_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace tavix;

namespace {

TEST(ClientLogStandin, LaunchBatchReachesTheService)
{
    tavix::testing::StandinServiceProcess standin;
    ASSERT_TRUE(standin.start(QStringLiteral(TAVIX_STANDIN_EXECUTABLE))) << standin.error().toStdString();
    QtTimerService timers;
    // Requests use a transport that is given the service's own CA certificates, without which its
    // TLS certificate would not be accepted.
    tavix::testing::ScopedHttpEnvironment http(std::make_shared<QtHttpTransport>(standin.caCertificates()), &timers);

    // Declared before the data source that stores into it, so the directory is removed after the
    // objects that use it are gone.
    QTemporaryDir profile;
    // The identity is kept in a fake secure store and the path comes from a callback, so the run
    // leaves the user's own profile and key storage alone.
    auto local = std::make_shared<ClientLogLocalDataSource>(
        std::make_shared<ClientLogIdentityDataSource>(std::make_shared<tavix::testing::FakeSecureStore>()),
        [path = profile.path()] { return path; });
    // The address is the one the process reports after starting, so it can be read only now; the
    // client is told not to take its settings from the app configuration.
    auto client = std::make_shared<RestApiClient>(
        RestApiClientOptions{.baseUrl = standin.apiBase(), .useAppConfiguration = false});
    auto repository = std::make_shared<ClientLogRepositoryImpl>(
        local, std::make_shared<ClientLogBatchBuilder>(timers),
        std::make_shared<ClientLogRemoteDataSource>(std::make_shared<ClientLogApiService>(client)), timers);

    AppEventBus bus;
    tavix::testing::FakeAppConfigSource config;
    // The version text needs a numeric build after the plus sign, here 151; without one the
    // service could not describe the app and nothing would be sent.
    auto appInfo = std::make_shared<ClientLogAppInfoService>(
        std::make_shared<tavix::testing::FakeConnectivityChecker>(),
        ClientLogAppInfoService::Platform{[] { return QStringLiteral("1.5.1+151"); }, [] { return std::optional<QString>(); },
                                          [] { return QStringLiteral("en-US"); }});
    ClientLogService service(bus, config,
                             {SaveClientLogUseCase(repository), ClearClientLogsUseCase(repository),
                              ReadClientLogBufferUseCase(repository), SendClientLogsUseCase(repository)},
                             appInfo, timers);
    // Holds references to the service, the configuration and the timers, so it comes after them
    // and is destroyed before them.
    ClientLogDeliveryCoordinator coordinator(service, config, timers);

    // Start-up order: the recorder subscribes, the configuration arrives, then the launch is
    // recorded and the delivery starts.
    service.initialize();
    AppLogsConfig logs;
    logs.enabled = true;
    logs.level = ClientLogLevel::info;
    config.setLogs(logs);
    const QDateTime launch = timers.now();
    service.logLaunch(launch);
    coordinator.start();

    QJsonArray batches;
    // The condition is asked again while the event loop runs, which also drives the timers and the
    // HTTP request. 30 seconds is the limit, not the expected time.
    ASSERT_TRUE(QTest::qWaitFor(
        [&]() {
            batches = standin.clientLogs();
            return !batches.isEmpty();
        },
        30'000));
    const QJsonObject batch = batches.at(0).toObject().value(QStringLiteral("batch")).toObject();
    EXPECT_EQ(batch.value(QStringLiteral("reason")).toString(), QStringLiteral("launch"));
    const QJsonArray entries = batch.value(QStringLiteral("logs")).toArray();
    // Exactly one entry: the set-up and the start of delivery may not add records of their own.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("launch"));
    // The session id has to come through storage, batch building and JSON unchanged.
    EXPECT_EQ(entries.at(0).toObject().value(QStringLiteral("session_id")).toString(), service.sessionId());
    // The service records the batch before it answers: the sent entries go once the answer is in,
    // and nothing may still be under way when the test's objects go.
    EXPECT_TRUE(QTest::qWaitFor([&]() { return tavix::testing::await(service.count()) == 0; }, 30'000));
}

}  // namespace
