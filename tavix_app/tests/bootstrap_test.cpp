/*
 * Covers both ends of a run: an entry callable that throws becomes a logged error, and destroying
 * the engine shuts down network objects that others still hold. The first test feeds a table of
 * callables to runEntry and collects what the log hook receives. The second registers a transport
 * and a config client in the service locator, starts one request on each, resets the engine, and
 * then checks the interrupted calls as well as calls made afterwards.
 */
#include "tavix_app/bootstrap.h"

#include "data/src/repositories/source/remote/client/base/http_client.h"
#include "data/src/repositories/source/remote/client/base/http_client_error.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "engine/include/veltra/engine.h"
#include "shared/config/service_locator.h"
#include "shared/log/log.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "shared/testing/support/network_threads.h"
#include "tavix_app/app/logic/vpn/qt_config_http_client.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"
#include "veltra_singbox_client/testing/standin_fixture.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <stdexcept>

using tavix::Log;
using tavix::StackTrace;

TEST(RunEntry, AFailingEntryIsLoggedInsteadOfThrownIntoTheLoop)
{
    struct Case {
        const char* name;
        std::function<void()> entry;
        QStringList expected;  // texts the logged reasons must hold, one per error
    };
    const std::vector<Case> cases{
        {"starts", [] {}, {}},
        {"std::exception", [] { throw std::runtime_error("no root view"); }, {QStringLiteral("no root view")}},
        {"any other value", [] { throw 7; }, {QStringLiteral("did not start")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The callback below refers to this iteration's list, so it must not be called once the
        // iteration is over; the log is reset here and again after the loop before anything else
        // is logged.
        Log::resetForTesting();
        QStringList reasons;
        Log::onError([&](const QString& error, const std::optional<StackTrace>&, const std::optional<QString>& reason, bool) {
            // Error and reason are joined, so an expected text may sit in either one.
            reasons << error + QLatin1Char(' ') + reason.value_or(QString());
        });
        EXPECT_NO_THROW(tavix::runEntry(c.entry));
        // The sizes must match before the loop below indexes both lists with the same i.
        ASSERT_EQ(reasons.size(), c.expected.size()) << reasons.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < reasons.size(); ++i) {
            EXPECT_TRUE(reasons[i].contains(c.expected[i])) << reasons[i].toStdString();
        }
    }
    Log::resetForTesting();
}

namespace tavix::testing {
namespace {

using namespace std::chrono_literals;

// What the session registered for the network is closed at its end even while something else
// still holds it (a cache's download, a coroutine): the calls in flight end as failures, later
// ones fail at once, and no network manager's thread is left to outlive Qt.
TEST(AppSessionEnd, ClosesTheNetworkWhoeverStillHoldsIt)
{
    FakeTimerService frozen;
    SilentServer server;
    const QString base = QStringLiteral("http://%1").arg(server.address());
    auto engine = std::make_unique<veltra::Engine>(veltra::EngineProject{});
    registerProcessServices(*engine);
    auto transport = std::make_shared<QtHttpTransport>();
    auto config = std::make_shared<QtConfigHttpClient>(frozen);
    serviceLocator().registerSingleton<HttpTransport>(transport);
    serviceLocator().registerSingleton<QtConfigHttpClient>(config);
    HttpClient client({.baseUrl = base}, transport, frozen);
    // A new request is composed on each call, so the same one can be sent before and after the
    // engine goes.
    const auto request = [&client]() { return client.fetch(client.compose(QStringLiteral("GET"), QStringLiteral("/x"))); };
    const auto download = [&config, &base]() { return config->get(QUrl(base + QStringLiteral("/config")), 20s); };
    Started<HttpResponse> call(request());
    Started<ConfigHttpResponse> configCall(download());
    // Both calls must have reached the server first, or the reset would not be interrupting calls
    // in flight.
    ASSERT_TRUE(spinUntil([&server]() { return server.accepted >= 2; }));
    EXPECT_EQ(networkManagerThreads(), 2);

    // The local shared pointers keep both clients alive here, so the shutdown cannot come from
    // their destructors.
    engine.reset();
    Started<HttpResponse> laterCall(request());
    Started<ConfigHttpResponse> laterConfigCall(download());
    for (const Started<HttpResponse>* c : {&call, &laterCall}) {
        ASSERT_TRUE(c->done());
        try {
            std::rethrow_exception(c->failure());
        } catch (const HttpClientError& e) {
            EXPECT_EQ(e.type(), HttpClientErrorType::cancel);
        } catch (...) {
            ADD_FAILURE() << "not a client error";
        }
    }
    for (const Started<ConfigHttpResponse>* c : {&configCall, &laterConfigCall}) {
        ASSERT_TRUE(c->done());
        EXPECT_THROW(c->rethrow(), VpnHttpClientError);
    }
    // Threads wind down on their own time, so their end is waited for with events running instead
    // of checked at once.
    EXPECT_TRUE(QTest::qWaitFor([]() { return networkManagerThreads() == 0; }));
}

}  // namespace
}  // namespace tavix::testing
