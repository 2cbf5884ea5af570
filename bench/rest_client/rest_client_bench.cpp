// 1,000 sequential GETs of a small JSON reply from a loopback server: through a REST client with
// its full chain (developer override, access token, token refresh) and the JSON mapping, against
// the same requests sent with a bare QNetworkAccessManager, in one run. Prints the ratio.
#include "data/src/dev/dev_config.h"
#include "data/src/repositories/source/refresh_token_repository_impl.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "data/src/repositories/source/remote/client/refresh_token_app_server_api_client.h"
#include "data/src/repositories/source/remote/client/user_app_server_api_client.h"
#include "data/src/repositories/source/remote/middleware/access_token_interceptor.h"
#include "data/src/repositories/source/remote/middleware/update_token_interceptor.h"
#include "data/src/repositories/source/remote/refresh_token_remote_data_source.h"
#include "data/testing/scoped_http_environment.h"
#include "data/testing/temp_preferences.h"
#include "data/testing/test_http_server.h"

#include "shared/log/log.h"
#include "shared/testing/support/async_test.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int requests = 1000;
constexpr int rounds = 3;

struct Item {
    bool ok = false;
    // The server sends 1 here in each reply, so adding it up counts the replies that were decoded.
    qint64 n = 0;
};

// Sends each request only after the previous reply is decoded, so the time reflects latency per
// request, not parallel throughput. The client is a reference and must outlive the task.
QCoro::Task<qint64> throughChain(tavix::RestApiClient& client, int count)
{
    const tavix::Decoder<Item> decode = [](const tavix::JsonReader& json) {
        return Item{json.flag(QStringLiteral("ok")), json.integer(QStringLiteral("n"))};
    };
    qint64 sum = 0;
    for (int i = 0; i < count; ++i) {
        auto call = client.request<Item>(tavix::RestMethod::get, QStringLiteral("/user/info"), {}, decode);
        const Item item = co_await std::move(call);
        sum += item.n;
    }
    co_return sum;
}

// The URL is taken by value so that the coroutine frame owns it across suspensions; the manager is
// a reference and must outlive the task.
QCoro::Task<qint64> bare(QNetworkAccessManager& manager, QUrl url, int count)
{
    qint64 sum = 0;
    for (int i = 0; i < count; ++i) {
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", "Bearer bench-token");
        QNetworkReply* reply = manager.get(request);
        co_await qCoro(reply).waitForFinished();
        // A body that isn't a JSON object, or has no n, counts as 0 and so shows up in the final
        // sum.
        sum += QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("n")).toInteger();
        // Without this, replies would stay owned by the manager and pile up over thousands of
        // requests.
        reply->deleteLater();
    }
    co_return sum;
}

// The callable must perform exactly the full number of requests and return their sum, which is why
// the 50-request warm-up calls bypass this function.
template <typename Run>
double millisecondsOf(Run run)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 sum = run();
    // Read before the check so that printing isn't timed; 250,000,000 ns gives 250 ms.
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (sum != requests) {
        std::fprintf(stderr, "unexpected replies: %lld\n", static_cast<long long>(sum));
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    tavix::Log::setEnabled(false);

    tavix::testing::TestHttpServer server;
    server.setRecording(false);
    if (!server.listen()) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    server.setHandler([](const tavix::testing::TestHttpRequest&) {
        return tavix::testing::TestHttpReply::json(200, QJsonObject{{"ok", true}, {"n", 1}, {"name", "bench"}});
    });

    tavix::testing::ScopedHttpEnvironment environment(std::make_shared<tavix::QtHttpTransport>(), nullptr);
    tavix::testing::TempPreferences preferences;
    tavix::testing::await(preferences.prefs->saveAccessToken(QStringLiteral("bench-token")));
    auto devConfig = std::make_shared<tavix::DevConfig>(preferences.prefs, tavix::Flavor::production);
    // The address is known only once the server listens, so this must follow listen and precede
    // the first chain request.
    tavix::testing::await(devConfig->setBaseUrl(server.baseUrl() + QStringLiteral("/api")));
    // Token refresh gets an API client of its own, separate from the one whose requests the
    // interceptors handle, and shares the preferences and developer config with it.
    auto repository = std::make_shared<tavix::RefreshTokenRepositoryImpl>(
        preferences.prefs, std::make_shared<tavix::RefreshTokenRemoteDataSource>(
                               std::make_shared<tavix::RefreshTokenAppServerApiClient>(nullptr, devConfig, tavix::Flavor::production)));
    tavix::UserAppServerApiClient client(nullptr, devConfig, std::make_shared<tavix::AccessTokenInterceptor>(preferences.prefs),
                                         std::make_shared<tavix::UpdateTokenInterceptor>(preferences.prefs, repository),
                                         tavix::Flavor::production);
    QNetworkAccessManager manager;
    const QUrl url(server.baseUrl() + QStringLiteral("/api/user/info"));

    // Warm both paths (connections, first-use allocations).
    tavix::testing::await(throughChain(client, 50));
    tavix::testing::await(bare(manager, url, 50));

    double chainBest = 1e18;
    double bareBest = 1e18;
    for (int round = 0; round < rounds; ++round) {
        // The two sides alternate within each round, so a slow spell on the machine is less likely
        // to fall on one side alone; taking the minimum then drops the disturbed rounds.
        bareBest = std::min(bareBest, millisecondsOf([&]() { return tavix::testing::await(bare(manager, url, requests)); }));
        chainBest = std::min(chainBest, millisecondsOf([&]() { return tavix::testing::await(throughChain(client, requests)); }));
    }
    std::printf("REST client chain: %.1f ms, bare QNetworkAccessManager: %.1f ms for %d sequential GETs (best of %d)\n",
                chainBest, bareBest, requests, rounds);
    // The ratio compares best times: 115 ms against 100 ms prints 1.15. It is only reported; a
    // missed goal leaves the exit code at 0.
    std::printf("RESULT rest_client_sequential_get ratio=%.2f (goal <= 1.20)\n", chainBest / bareBest);
    return 0;
}
