// Connect to connected through VpnConnectionService::actionConnectVpn (the real data layer over
// loopback HTTPS against the stand-in service, the engine adapter against the stand-in daemon,
// installed and idle, starting without delay) against the same REST, process and gRPC calls made
// raw in the same order, alternating in one run. Prints the ratio (goal: at most 1.3) and, for
// information, the ratio against the configuration download, check and start alone.
#include "data/src/dev/dev_config.h"
#include "data/src/di/service_module.h"
#include "data/src/di/service_registration.h"
#include "data/src/repositories/source/remote/client/base/http_client_builder.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "standins/service/testing/standin_service_process.h"
#include "domain/src/events/http_diagnostic_sink.h"
#include "domain/src/repositories/auth_repository.h"
#include "domain/src/repositories/user_repository.h"
#include "domain/src/repositories/vpn_repository.h"
#include "shared/config/service_locator.h"
#include "shared/log/log.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_connectivity_checker.h"
#include "tavix_app/app/logic/vpn/qt_config_http_client.h"
#include "tavix_app/app/logic/vpn/singbox_vpn_engine.h"
#include "tavix_app/app/logic/vpn/vpn_connection_service.h"
#include "tavix_app/testing/fake_request_failure_handler.h"
#include "tavix_app/testing/fake_vpn_ui_feedback.h"
#include "tavix_app/testing/recording_event_sink.h"
#include "veltra_singbox_client/src/desktop/daemon_service_manager.h"
#include "veltra_singbox_client/src/grpc/daemon_channel.h"
#include "veltra_singbox_client/src/process/elevator.h"
#include "veltra_singbox_client/src/process/process_runner.h"

#include "daemon.grpc.pb.h"
#include "singbox_desktop.grpc.pb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tavix;

namespace {

constexpr int rounds = 15;
constexpr qint64 countryId = 2;
constexpr qint64 serverId = 32;

class NoDiagnostics final : public HttpDiagnosticSink {
public:
    void record(qint64, const std::optional<QString>&, const QString&, std::optional<int>) override {}
};

void runUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
}

template <typename T>
T await(QCoro::Task<T> task)
{
    tavix::testing::Started<T> started(std::move(task));
    runUntil([&] { return started.done(); });
    started.rethrow();
    if constexpr (!std::is_void_v<T>) {
        return started.value();
    }
}

std::chrono::system_clock::time_point deadline()
{
    return std::chrono::system_clock::now() + std::chrono::seconds(10);
}

// The baseline: the product's calls, one after the other, with plain Qt and the generated stubs.
class RawClient {
public:
    RawClient(QString apiBase, const QList<QSslCertificate>& ca, QString daemonPath, const QString& daemonAddress)
        : m_apiBase(std::move(apiBase)), m_daemonPath(std::move(daemonPath)), m_channel(createDaemonChannel(daemonAddress))
    {
        m_tls = QSslConfiguration::defaultConfiguration();
        m_tls.addCaCertificates(ca);
    }

    void setToken(QString token) { m_token = std::move(token); }

    QByteArray http(const QByteArray& method, const QString& url, const QJsonObject& body = {}, bool authorized = true)
    {
        QNetworkRequest request{QUrl(url)};
        request.setSslConfiguration(m_tls);
        if (authorized) {
            request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
        }
        QByteArray data;
        if (!body.isEmpty()) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            data = QJsonDocument(body).toJson(QJsonDocument::Compact);
        }
        QNetworkReply* reply = m_network.sendCustomRequest(request, method, data);
        runUntil([reply] { return reply->isFinished(); });
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        return answer;
    }

    QByteArray api(const QByteArray& method, const QString& path, const QJsonObject& body = {})
    {
        return http(method, m_apiBase + path, body);
    }

    // The tunnel order's subscription URL.
    QString order()
    {
        const QByteArray reply = api("POST", QStringLiteral("/network/start"),
                                     {{QStringLiteral("auto"), false},
                                      {QStringLiteral("country_id"), countryId},
                                      {QStringLiteral("vpn_server_id"), serverId}});
        return QJsonDocument::fromJson(reply).object().value(QStringLiteral("sub_url")).toString();
    }

    void permission()
    {
        QProcess status;
        status.start(m_daemonPath, {QStringLiteral("service"), QStringLiteral("status")});
        runUntil([&] { return status.state() == QProcess::NotRunning; });
        grpc::ClientContext context;
        context.set_deadline(deadline());
        google::protobuf::Empty request;
        singbox_desktop::DaemonInfo info;
        control()->GetDaemonInfo(&context, request, &info);
    }

    daemon::ServiceStatus::Type state()
    {
        grpc::ClientContext context;
        context.set_deadline(deadline());
        google::protobuf::Empty request;
        auto reader = daemon::StartedService::NewStub(m_channel)->SubscribeServiceStatus(&context, request);
        daemon::ServiceStatus status;
        reader->Read(&status);
        context.TryCancel();
        reader->Finish();
        return status.status();
    }

    void check(const QByteArray& config)
    {
        // Killed afterwards and left to end on its own, as the product does.
        auto* worker = new QProcess;
        QObject::connect(worker, &QProcess::finished, worker, &QObject::deleteLater);
        worker->start(m_daemonPath, {QStringLiteral("worker"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
        runUntil([&] { return worker->canReadLine() || worker->state() == QProcess::NotRunning; });
        const QByteArray line = worker->readLine().trimmed();
        auto channel = createDaemonChannel(QStringLiteral("127.0.0.1:") + QString::fromLatin1(line.mid(6)));
        grpc::ClientContext context;
        context.set_deadline(deadline());
        singbox_desktop::ConfigContent content;
        content.set_content(config.toStdString());
        google::protobuf::Empty reply;
        singbox_desktop::ApplicationService::NewStub(channel)->CheckConfig(&context, content, &reply);
        worker->kill();
    }

    void startService(const QByteArray& config)
    {
        grpc::ClientContext context;
        context.set_deadline(deadline());
        singbox_desktop::StartServiceRequest request;
        request.set_configcontent(config.toStdString());
        request.mutable_options()->set_networkmode(singbox_desktop::NETWORK_MODE_VPN);
        google::protobuf::Empty reply;
        control()->StartService(&context, request, &reply);
    }

    void stopService()
    {
        grpc::ClientContext context;
        context.set_deadline(deadline());
        google::protobuf::Empty request;
        google::protobuf::Empty reply;
        daemon::ManagedService::NewStub(m_channel)->StopService(&context, request, &reply);
        while (state() != daemon::ServiceStatus::IDLE) {
        }
    }

    // The whole connect, in the product's order.
    void connect()
    {
        api("GET", QStringLiteral("/system/status"));
        const QString subUrl = order();
        permission();
        const QByteArray config = http("GET", subUrl, {}, false);
        state();
        check(config);
        startService(config);
        while (state() != daemon::ServiceStatus::STARTED) {
        }
    }

    // Download, check and start alone, for an order made beforehand.
    void startOnly(const QString& subUrl)
    {
        const QByteArray config = http("GET", subUrl, {}, false);
        check(config);
        startService(config);
    }

private:
    std::unique_ptr<singbox_desktop::ControlService::Stub> control()
    {
        return singbox_desktop::ControlService::NewStub(m_channel);
    }

    QString m_apiBase;
    QString m_daemonPath;
    QString m_token;
    std::shared_ptr<grpc::Channel> m_channel;
    QNetworkAccessManager m_network;
    QSslConfiguration m_tls;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename F>
double timedMs(F&& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

int measure();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setEnabled(false);
    const int status = measure();
    // Let the ended streams' last callbacks run: a queued one still holding the gRPC bridge when
    // the application goes would post its deletion while Qt clears the queue.
    QDeadlineTimer drain(500);
    while (!drain.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return status;
}

namespace {

int measure()
{
    QTemporaryDir runtime;
    QTemporaryDir host;
    QTemporaryDir profile;
    qputenv("VELTRA_DAEMON_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("VELTRA_DAEMON_OWNER_PID", QByteArray::number(QCoreApplication::applicationPid()));

    tavix::testing::StandinServiceProcess service;
    if (!service.start(QStringLiteral(TAVIX_SERVICE_STANDIN_PATH))) {
        std::fprintf(stderr, "stand-in service: %s\n", qPrintable(service.error()));
        return 1;
    }

    // The daemon beside the "host program", installed and idle, starting without delay.
    const QString daemonPath = host.filePath(DaemonServiceManager::executableName);
    QFile::copy(QStringLiteral(TAVIX_DAEMON_STANDIN_PATH), daemonPath);
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QString address = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    QFile control(runtime.filePath(QStringLiteral("control.json")));
    control.open(QIODevice::WriteOnly);
    control.write(R"({"startDelayMs":0,"stopDelayMs":0})");
    control.close();
    if (QProcess::execute(daemonPath, {QStringLiteral("service"), QStringLiteral("install"), QStringLiteral("--listen"), address}) != 0) {
        std::fprintf(stderr, "cannot install the stand-in daemon\n");
        return 1;
    }

    // The product: the data layer's registration on the stand-in, the demo user signed in.
    auto timers = std::make_shared<QtTimerService>();
    ServiceLocator locator;
    locator.registerSingleton<TimerService>(timers);
    locator.registerSingleton<HttpDiagnosticSink>(std::make_shared<NoDiagnostics>());
    await(ServiceRegistration::init(locator, ServiceModule(profile.path())));
    HttpClientBuilder::setEnvironment(std::make_shared<QtHttpTransport>(service.caCertificates()), timers.get());
    await(locator.get<DevConfig>()->setBaseUrl(service.apiBase()));
    const QString user = QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME);
    const QString password = QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD);
    if (!await(locator.get<AuthRepository>()->requestLogin(user, password)).has_value()) {
        std::fprintf(stderr, "demo sign-in failed\n");
        return 1;
    }

    QtProcessRunner runner(*timers);
    PosixElevator elevator(runner, false);
    SingboxEnvironment environment;
    environment.timers = timers.get();
    environment.processRunner = &runner;
    environment.elevator = &elevator;
    environment.hostDir = host.path();
    environment.daemonAddress = address;
    auto desktop = std::make_shared<SingboxDesktop>(environment);
    QtConfigHttpClient configHttp(*timers, service.caCertificates());
    tavix::testing::RecordingEventSink events;
    tavix::testing::FakeRequestFailureHandler requests;
    tavix::testing::FakeVpnUiFeedback feedback;
    auto userRepository = locator.get<UserRepository>();
    ServerModel selected;
    selected.id = serverId;
    selected.countryId = countryId;
    VpnConnectionService vpn(
        events, [userRepository](ServerModel server) -> QCoro::Task<> { co_await userRepository->saveLastConnectedServer(server); },
        [](bool) {}, [selected] { return selected; },
        VpnUseCases::over(locator.get<VPNRepository>(), locator.get<AuthRepository>(), userRepository),
        VpnConnectionService::Environment{
            timers.get(), &requests, &feedback, std::make_shared<tavix::testing::FakeConnectivityChecker>(),
            [&](AppEventSink& bus, auto onFault, auto onLog, auto onOptions, auto onStatus) {
                return createVpnEngine(bus, std::move(onFault), std::move(onLog), std::move(onOptions), std::move(onStatus),
                                       VpnEngineServices{desktop, &configHttp, {}});
            }});
    await(vpn.initialize());

    RawClient raw(service.apiBase(), service.caCertificates(), daemonPath, address);
    const QByteArray login = raw.http("POST", service.apiBase() + QStringLiteral("/auth/login"),
                                      {{QStringLiteral("username"), user}, {QStringLiteral("password"), password}}, false);
    raw.setToken(QJsonDocument::fromJson(login).object().value(QStringLiteral("token")).toString());

    const auto productConnect = [&] {
        await(vpn.actionConnectVpn(false, countryId, {}, serverId));
        if (vpn.status() != VPNStatus::connected) {
            std::fprintf(stderr, "connect did not end connected: %s\n", qPrintable(feedback.keys().join(u' ')));
            std::exit(1);
        }
    };
    const auto rawStop = [&] {
        raw.stopService();
        raw.api("POST", QStringLiteral("/network/stop"));
    };

    // Warm both paths up once, then alternate.
    productConnect();
    await(vpn.disconnectRequest());
    raw.connect();
    rawStop();
    std::vector<double> product;
    std::vector<double> plain;
    std::vector<double> startOnly;
    for (int i = 0; i < rounds; ++i) {
            product.push_back(timedMs(productConnect));
            await(vpn.disconnectRequest());
            plain.push_back(timedMs([&] { raw.connect(); }));
            rawStop();
            const QString subUrl = raw.order();
        startOnly.push_back(timedMs([&] { raw.startOnly(subUrl); }));
            rawStop();
    }
    QProcess::execute(daemonPath, {QStringLiteral("service"), QStringLiteral("uninstall")});
    HttpClientBuilder::resetEnvironment();

    const double productMs = median(product);
    const double plainMs = median(plain);
    const double startOnlyMs = median(startOnly);
    std::printf("vpn_connect: %d rounds, medians\n", rounds);
    std::printf("  actionConnectVpn to connected:        %8.2f ms\n", productMs);
    std::printf("  the same calls made raw:              %8.2f ms\n", plainMs);
    std::printf("  download + check + start alone (raw): %8.2f ms\n", startOnlyMs);
    std::printf("RESULT vpn_connect ratio=%.2f (actionConnectVpn %.1f ms vs the same calls raw %.1f ms; goal <= 1.3)\n",
                productMs / plainMs, productMs, plainMs);
    std::printf("INFO vpn_connect_vs_start_only ratio=%.2f (against download + CheckConfig + StartService alone, %.1f ms)\n",
                productMs / startOnlyMs, startOnlyMs);
    std::fflush(stdout);
    return 0;
}

}  // namespace
