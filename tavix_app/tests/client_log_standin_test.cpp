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

#include <QCoro/QCoroProcess>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace tavix;

namespace {

// The stand-in service as a child process on free ports, until its "ready" line.
class StandinService {
public:
    StandinService()
    {
        m_process.start(QStringLiteral(TAVIX_STANDIN_EXECUTABLE),
                        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"), m_dir.path(),
                         QStringLiteral("--seed"), QStringLiteral("demo")});
        const QString text = tavix::testing::await(readUntilReady());
        const auto base = QRegularExpression(QStringLiteral("base: (https://\\S+)")).match(text);
        const auto ca = QRegularExpression(QStringLiteral("CA certificate: (\\S+)")).match(text);
        if (base.hasMatch() && ca.hasMatch()) {
            apiBase = base.captured(1);
            QFile file(ca.captured(1));
            if (file.open(QIODevice::ReadOnly)) {
                caCertificates = QSslCertificate::fromData(file.readAll());
            }
        }
    }
    ~StandinService()
    {
        m_process.kill();
        m_process.waitForFinished(10'000);
    }

    // The uploaded batches, oldest first.
    QJsonArray clientLogs()
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(QString(apiBase).replace(QStringLiteral("/api"), QString()) +
                                     QStringLiteral("/control/client_logs")));
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(caCertificates);
        request.setSslConfiguration(ssl);
        QNetworkReply* reply = manager.get(request);
        const bool finished = QTest::qWaitFor([reply]() { return reply->isFinished(); }, 20'000);
        const QByteArray body = finished ? reply->readAll() : QByteArray();
        reply->deleteLater();
        return QJsonDocument::fromJson(body).object().value(QStringLiteral("_items")).toArray();
    }

    QString apiBase;
    QList<QSslCertificate> caCertificates;

private:
    QCoro::Task<QString> readUntilReady()
    {
        QByteArray text;
        co_await qCoro(m_process).waitForStarted(30'000);
        while (!text.contains("ready\n")) {
            if (m_process.state() != QProcess::Running || !co_await qCoro(m_process).waitForReadyRead(30'000)) {
                break;
            }
            text += m_process.readAllStandardOutput();
        }
        co_return QString::fromUtf8(text);
    }

    QTemporaryDir m_dir;
    QProcess m_process;
};

TEST(ClientLogStandin, LaunchBatchReachesTheService)
{
    StandinService standin;
    ASSERT_FALSE(standin.apiBase.isEmpty());
    QtTimerService timers;
    tavix::testing::ScopedHttpEnvironment http(std::make_shared<QtHttpTransport>(standin.caCertificates), &timers);

    QTemporaryDir profile;
    auto local = std::make_shared<ClientLogLocalDataSource>(
        std::make_shared<ClientLogIdentityDataSource>(std::make_shared<tavix::testing::FakeSecureStore>()),
        [path = profile.path()] { return path; });
    auto client = std::make_shared<RestApiClient>(
        RestApiClientOptions{.baseUrl = standin.apiBase, .useAppConfiguration = false});
    auto repository = std::make_shared<ClientLogRepositoryImpl>(
        local, std::make_shared<ClientLogBatchBuilder>(timers),
        std::make_shared<ClientLogRemoteDataSource>(std::make_shared<ClientLogApiService>(client)), timers);

    AppEventBus bus;
    tavix::testing::FakeAppConfigSource config;
    auto appInfo = std::make_shared<ClientLogAppInfoService>(
        std::make_shared<tavix::testing::FakeConnectivityChecker>(),
        ClientLogAppInfoService::Platform{[] { return QStringLiteral("1.5.1+151"); }, [] { return std::optional<QString>(); },
                                          [] { return QStringLiteral("en-US"); }});
    ClientLogService service(bus, config,
                             {SaveClientLogUseCase(repository), ClearClientLogsUseCase(repository),
                              ReadClientLogBufferUseCase(repository), SendClientLogsUseCase(repository)},
                             appInfo, timers);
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
    ASSERT_TRUE(QTest::qWaitFor(
        [&]() {
            batches = standin.clientLogs();
            return !batches.isEmpty();
        },
        30'000));
    const QJsonObject batch = batches.at(0).toObject().value(QStringLiteral("batch")).toObject();
    EXPECT_EQ(batch.value(QStringLiteral("reason")).toString(), QStringLiteral("launch"));
    const QJsonArray entries = batch.value(QStringLiteral("logs")).toArray();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("launch"));
    EXPECT_EQ(entries.at(0).toObject().value(QStringLiteral("session_id")).toString(), service.sessionId());
    EXPECT_EQ(tavix::testing::await(service.count()), 0);
}

}  // namespace
