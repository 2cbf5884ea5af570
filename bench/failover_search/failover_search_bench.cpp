// The API base failover's search over 8 candidate bases on loopback HTTPS, where 7 accept the
// connection and never answer and 1 is healthy (listed last), against a single ping of the
// healthy base in the same run. Every measurement starts on fresh connections, as after a
// failure. Prints the ratio of the medians; a parallel search that stops at the first healthy
// answer costs about one ping.
#include "data/src/dev/dev_config.h"
#include "data/src/endpoints/api_failover_service.h"
#include "data/src/repositories/source/endpoint_repository_impl.h"
#include "data/src/repositories/source/preference/endpoint_local_data_source.h"
#include "data/src/repositories/source/remote/client/base/cancel_token.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "data/src/repositories/source/remote/client/endpoint_server_api_client.h"
#include "data/src/repositories/source/remote/endpoint_api_service.h"
#include "data/src/repositories/source/remote/endpoint_remote_data_source.h"
#include "data/testing/scoped_http_environment.h"
#include "data/testing/temp_preferences.h"
#include "data/testing/test_http_server.h"

#include "shared/testing/support/fake_connectivity_checker.h"
#include "shared/log/log.h"
#include "shared/platform/connectivity_checker.h"
#include "shared/testing/support/async_test.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace tavix;

constexpr int silentCount = 7;
constexpr int rounds = 25;
const QString serviceName = QStringLiteral("tavix");

// Accepts connections and never sends a byte: the TLS handshake never completes.
class SilentServer {
public:
    bool listen()
    {
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this]() {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(&m_server);
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString origin() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

// One process's endpoint stack on a transport of its own (no connection kept from before).
struct Stack {
    Stack(const QList<QSslCertificate>& ca, QtTimerService& timers, tavix::testing::TempPreferences& prefs, const QString& productionBase,
          const QStringList& origins)
        : environment(std::make_shared<QtHttpTransport>(ca), &timers)
    {
        auto api = std::make_shared<EndpointApiService>(std::make_shared<EndpointServerApiClient>(Flavor::production), timers, serviceName);
        remote = std::make_shared<EndpointRemoteDataSource>(EndpointTrustedKeys(), timers, api);
        auto local = std::make_shared<EndpointLocalDataSource>(prefs.prefs);
        auto devConfig = std::make_shared<DevConfig>(prefs.prefs, Flavor::production);
        auto connectivity = std::make_shared<tavix::testing::FakeConnectivityChecker>();
        auto catalog = std::make_shared<EndpointRepositoryImpl>(local, devConfig, remote, connectivity, timers,
                                                                EndpointBuiltIns{{}, {}, {}, Flavor::production});
        failover = std::make_shared<ApiFailoverService>(catalog, local, remote, connectivity, productionBase, origins);
    }

    tavix::testing::ScopedHttpEnvironment environment;
    std::shared_ptr<EndpointRemoteDataSource> remote;
    std::shared_ptr<ApiFailoverService> failover;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Run>
double millisecondsOf(Run run)
{
    QElapsedTimer timer;
    timer.start();
    if (!run()) {
        std::fprintf(stderr, "the healthy base was not found\n");
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Log::setEnabled(false);

    const auto certificates = tavix::testing::TestCertificates::generate();
    if (!certificates->isValid()) {
        std::fprintf(stderr, "no test certificates: %s\n", qPrintable(certificates->error()));
        return 1;
    }
    tavix::testing::TestHttpServer healthy;
    healthy.setRecording(false);
    healthy.setHandler([](const tavix::testing::TestHttpRequest&) {
        return tavix::testing::TestHttpReply::json(200, QJsonObject{{"service", serviceName}});
    });
    std::vector<std::unique_ptr<SilentServer>> silent;
    for (int i = 0; i < silentCount; ++i) {
        silent.push_back(std::make_unique<SilentServer>());
        if (!silent.back()->listen()) {
            std::fprintf(stderr, "cannot listen\n");
            return 1;
        }
    }
    if (!healthy.listen(certificates)) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }

    // Candidates: the production base, then the built-in origins; the healthy one comes last.
    const QString productionBase = silent.front()->origin() + QStringLiteral("/api");
    QStringList origins;
    for (int i = 1; i < silentCount; ++i) {
        origins << silent[static_cast<std::size_t>(i)]->origin();
    }
    origins << healthy.baseUrl();
    const QString healthyBase = healthy.baseUrl() + QStringLiteral("/api");
    const QList<QSslCertificate> ca{certificates->caCertificate()};
    QtTimerService timers;
    tavix::testing::TempPreferences prefs;

    const auto search = [&]() {
        Stack stack(ca, timers, prefs, productionBase, origins);
        if (stack.failover->candidates().size() != silentCount + 1) {
            std::fprintf(stderr, "unexpected candidates\n");
        }
        return millisecondsOf([&]() { return tavix::testing::await(stack.failover->verifyAfterImport()); });
    };
    const auto single = [&]() {
        Stack stack(ca, timers, prefs, productionBase, origins);
        return millisecondsOf([&]() { return tavix::testing::await(stack.remote->ping(healthyBase, std::make_shared<CancelToken>())); });
    };

    // Warm-up: first-use costs of TLS and the event loop.
    for (int i = 0; i < 3; ++i) {
        search();
        single();
    }
    std::vector<double> searches;
    std::vector<double> singles;
    for (int round = 0; round < rounds; ++round) {
        singles.push_back(single());
        searches.push_back(search());
    }
    const double searchMs = median(searches);
    const double singleMs = median(singles);
    std::printf("failover search over %d candidates (%d silent): %.2f ms, single healthy ping: %.2f ms (medians of %d)\n",
                silentCount + 1, silentCount, searchMs, singleMs, rounds);
    std::printf("RESULT failover_search ratio=%.2f (goal <= 1.20)\n", searchMs / singleMs);
    return 0;
}
