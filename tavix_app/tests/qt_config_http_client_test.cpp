// The configuration download's limit on the virtual clock, against a server that never answers.
#include "tavix_app/app/logic/vpn/qt_config_http_client.h"

#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"
#include "veltra_singbox_client/testing/standin_fixture.h"

namespace tavix::testing {
namespace {

using namespace std::chrono_literals;

TEST(QtConfigHttpClientTest, ConfigDownloadEndsAtItsLimitOrWithItsClient)
{
    FakeTimerService clock;
    SilentServer server;
    const QUrl url(QStringLiteral("http://%1/config").arg(server.address()));
    constexpr auto limit = 20s;
    for (const bool clientGoes : {false, true}) {
        SCOPED_TRACE(clientGoes ? "client destroyed mid-request" : "limit passes");
        auto client = std::make_unique<QtConfigHttpClient>(clock);
        // The server counts connections across both rounds, so the wait compares with the count
        // taken before this request.
        const int accepted = server.accepted;
        Started<ConfigHttpResponse> download(client->get(url, limit));
        // The request must be under way before the clock moves or the client goes; the limit runs
        // on virtual time, the connection on real events.
        ASSERT_TRUE(spinUntil([&] { return server.accepted > accepted; }));
        if (clientGoes) {
            client.reset();
            ASSERT_TRUE(spinUntil([&] { return download.done(); }));
            EXPECT_THROW(download.rethrow(), VpnHttpClientError);
            clock.advance(limit);  // the limit passing touches nothing that has gone
        } else {
            // At 19.9 s the download must still be pending, and the remaining 0.1 s reaches the
            // limit of 20 s exactly. settle() lets a timeout that fired too early show itself.
            clock.advance(limit - 100ms);
            settle();
            EXPECT_FALSE(download.done());
            clock.advance(100ms);
            ASSERT_TRUE(spinUntil([&] { return download.done(); }));
            EXPECT_THROW(download.rethrow(), VpnTimeoutError);
        }
        // Neither ending may leave the limit's timer on the clock.
        EXPECT_EQ(clock.activeTimers(), 0);
    }
}

}  // namespace
}  // namespace tavix::testing
