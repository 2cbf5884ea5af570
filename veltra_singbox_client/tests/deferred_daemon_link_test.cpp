// The link that loads the daemon protocol only once the daemon answers.
#include "shared/testing/support/async_test.h"
#include "shared/async/timer_service.h"
#include "shared/testing/support/fake_timer_service.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"
#include "veltra_singbox_client/src/link/deferred_daemon_link.h"
#include "veltra_singbox_client/src/link/deferred_daemon_protocol.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace tavix::testing {
namespace {

using namespace std::chrono_literals;

// Lets a test see whether a cancel made on the deferred link's control was passed on to the real
// stream.
struct RecordedControl final : public StreamControl {
    void cancel() override { cancelled = true; }
    bool cancelled = false;
};

// The real link: records what reached it.
class RecordingLink final : public DaemonLink {
public:
    std::shared_ptr<StreamControl> subscribeServiceStatus(StreamHandlers<DaemonStatusMessage> handlers,
                                                          std::optional<std::chrono::milliseconds>) override
    {
        // Keeps the caller's handlers so a test can deliver a message later. Nothing is added to
        // calls here, which is why a status subscription is absent from the call lists that the
        // tests compare.
        statusHandlers.push_back(std::move(handlers));
        controls.push_back(std::make_shared<RecordedControl>());
        return controls.back();
    }
    std::shared_ptr<StreamControl> subscribeTraffic(StreamHandlers<TrafficStats>) override { return record("traffic"); }
    std::shared_ptr<StreamControl> subscribeGroups(StreamHandlers<QList<OutboundGroup>>) override { return record("groups"); }
    QCoro::Task<> startService(QString, std::chrono::milliseconds) override { calls << QStringLiteral("start"); co_return; }
    QCoro::Task<> stopService(std::chrono::milliseconds) override { calls << QStringLiteral("stop"); co_return; }
    QCoro::Task<> urlTest(QString, std::chrono::milliseconds) override { co_return; }
    QCoro::Task<> selectOutbound(QString, QString, std::chrono::milliseconds) override { co_return; }
    QCoro::Task<> closeAllConnections(std::chrono::milliseconds) override { co_return; }
    QCoro::Task<DaemonInfoMessage> daemonInfo(std::chrono::milliseconds) override
    {
        calls << QStringLiteral("info");
        // The 42 is the executable size a test looks for, to show that the value came through from
        // this link.
        co_return DaemonInfoMessage{42, 7};
    }

    // Serves the streams whose handlers the tests never use: the handlers are dropped and only the
    // name is noted.
    std::shared_ptr<StreamControl> record(const char* name)
    {
        calls << QString::fromLatin1(name);
        controls.push_back(std::make_shared<RecordedControl>());
        return controls.back();
    }

    QStringList calls;
    std::vector<StreamHandlers<DaemonStatusMessage>> statusHandlers;
    std::vector<std::shared_ptr<RecordedControl>> controls;
};

class RecordingProtocol final : public DaemonProtocol {
public:
    std::unique_ptr<DaemonLink> connect(const QString& address, TimerService&) override
    {
        connectedTo << address;
        auto link = std::make_unique<RecordingLink>();
        last = link.get();
        return link;
    }
    QCoro::Task<> checkConfig(QString, QString, TimerService&, std::chrono::milliseconds) override
    {
        ++checks;
        co_return;
    }
    void setFailureReport(FailureReport report) override { hasReport = static_cast<bool>(report); }

    QStringList connectedTo;
    // Not owned: the caller of connect holds the link, so this pointer is usable only while that
    // caller keeps it.
    RecordingLink* last = nullptr;
    int checks = 0;
    bool hasReport = false;
};

// A daemon that answers or not, and a protocol whose load the test completes or fails by hand.
class DeferredDaemonLinkTest : public ::testing::Test {
protected:
    // The returned coroutine never suspends, so a test needs no event loop to get past the probe.
    // It reads daemonAnswers when it runs, and the logged addresses show how often the daemon was
    // asked.
    DeferredDaemonLink::Probe probe()
    {
        return [this](QString address, TimerService&) -> QCoro::Task<bool> {
            probedAt << address;
            co_return daemonAnswers;
        };
    }
    // Each call to the source starts a fresh load, which stays suspended until the test calls
    // complete or fail on loading.
    DaemonProtocolSource source()
    {
        return [this]() -> QCoro::Task<DaemonProtocol*> {
            ++loads;
            loading = Completion<DaemonProtocol*>();
            // The coroutine awaits its own copy because a later load replaces the member while
            // this one may still be suspended. Both refer to the same pending result, so
            // completing the member resumes the copy.
            const Completion<DaemonProtocol*> arrival = *loading;
            co_return co_await arrival;
        };
    }
    std::unique_ptr<DeferredDaemonLink> makeLink()
    {
        return std::make_unique<DeferredDaemonLink>(QStringLiteral("127.0.0.1:10086"), clock, source(), probe());
    }
    StreamHandlers<DaemonStatusMessage> statusHandlers()
    {
        StreamHandlers<DaemonStatusMessage> handlers;
        handlers.onMessage = [this](const DaemonStatusMessage& message) { statuses.push_back(message.status); };
        handlers.onEnd = [this](const std::optional<GrpcError>& error) { ends.push_back(error); };
        return handlers;
    }

    FakeTimerService clock;
    RecordingProtocol real;
    bool daemonAnswers = false;
    QStringList probedAt;
    int loads = 0;
    // Empty until the source is first called, so tests dereference it only after a load has
    // started.
    std::optional<Completion<DaemonProtocol*>> loading;
    std::vector<int> statuses;
    std::vector<std::optional<GrpcError>> ends;
};

TEST_F(DeferredDaemonLinkTest, AnUnansweredDaemonFailsEveryCallWithoutLoadingTheProtocol)
{
    auto link = makeLink();
    // The probe answers without suspending, so the stream has already ended with its error when
    // this call returns.
    link->subscribeServiceStatus(statusHandlers(), 3s);
    ASSERT_EQ(ends.size(), 1u);
    ASSERT_TRUE(ends.front().has_value());
    EXPECT_EQ(ends.front()->statusCode(), 14);  // unavailable, as the wire protocol reports it

    Started<DaemonInfoMessage> info(link->daemonInfo(3s));
    ASSERT_TRUE(info.failed());
    EXPECT_THROW(info.rethrow(), GrpcError);
    // One entry for each of the two calls: a refusal is not remembered, and the next call asks the
    // daemon again.
    EXPECT_EQ(probedAt, (QStringList{QStringLiteral("127.0.0.1:10086"), QStringLiteral("127.0.0.1:10086")}));
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(link->isOpen());
}

TEST_F(DeferredDaemonLinkTest, AnAnsweringDaemonOpensTheRealLinkOnceForEveryWaitingCall)
{
    auto link = makeLink();
    daemonAnswers = true;
    link->subscribeServiceStatus(statusHandlers(), 3s);
    link->subscribeTraffic({});
    Started<DaemonInfoMessage> info(link->daemonInfo(3s));
    // Three calls are waiting by now, yet they share a single load.
    ASSERT_EQ(loads, 1);
    EXPECT_FALSE(info.done());

    // Completing the load resumes the waiting calls before this returns, so the checks below need
    // no event loop.
    loading->complete(&real);
    ASSERT_TRUE(link->isOpen());
    EXPECT_EQ(real.connectedTo, QStringList{QStringLiteral("127.0.0.1:10086")});
    ASSERT_TRUE(info.done());
    EXPECT_EQ(info.value().executableSize, 42);
    // Waiting calls reach the real link in the order they were made. The status subscription came
    // first but shows up in statusHandlers instead.
    EXPECT_EQ(real.last->calls, (QStringList{QStringLiteral("traffic"), QStringLiteral("info")}));

    // The stream reaches the caller's handlers; once open, calls go straight through.
    ASSERT_EQ(real.last->statusHandlers.size(), 1u);
    real.last->statusHandlers.front().onMessage(DaemonStatusMessage{DaemonStatusMessage::started, {}});
    EXPECT_EQ(statuses, std::vector<int>{DaemonStatusMessage::started});
    // Taken after the link opened, so an unchanged count below shows that stopService asked for no
    // new probe.
    const int probes = probedAt.size();
    Started<> stop(link->stopService(3s));
    EXPECT_TRUE(stop.done() && !stop.failed());
    EXPECT_EQ(probedAt.size(), probes);
    EXPECT_EQ(loads, 1);
}

TEST_F(DeferredDaemonLinkTest, AStreamCancelledBeforeTheLinkOpensNeverOpensNorEnds)
{
    auto link = makeLink();
    daemonAnswers = true;
    auto control = link->subscribeServiceStatus(statusHandlers(), 3s);
    // The subscription is still waiting for the load here, so there is no real stream to cancel
    // yet.
    control->cancel();
    loading->complete(&real);
    // The load still opens the link, or last would be null. Only the cancelled subscription is
    // left out, and its caller gets no onEnd either.
    EXPECT_TRUE(real.last->statusHandlers.empty());
    EXPECT_TRUE(ends.empty());

    // Cancelling an opened stream cancels the real one.
    auto opened = link->subscribeServiceStatus(statusHandlers(), 3s);
    opened->cancel();
    // The last control belongs to the second subscription, since the first never reached the real
    // link.
    EXPECT_TRUE(real.last->controls.back()->cancelled);
}

TEST_F(DeferredDaemonLinkTest, PreparingLoadsWithoutAskingTheDaemonAndAFailedLoadIsTriedAgain)
{
    auto link = makeLink();
    link->prepare();
    // The second call finds a load under way and starts no other, so the count stays at 1.
    link->prepare();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(probedAt.isEmpty());

    // A call while it loads joins the load; the load's failure reaches it as the protocol's error.
    Started<> start(link->startService(QStringLiteral("{}"), 3s));
    loading->fail(std::make_exception_ptr(StateError(QStringLiteral("no module"))));
    ASSERT_TRUE(start.failed());
    try {
        start.rethrow();
        ADD_FAILURE() << "no error";
    } catch (const GrpcError& error) {
        // The StateError arrives as a GrpcError that keeps its text. As daemonAnswers is false in
        // this test, that text also shows that a call made during a load gets the load's outcome
        // and not the probe's refusal.
        EXPECT_TRUE(error.text().contains(QStringLiteral("no module"))) << error.text().toStdString();
    }
    EXPECT_FALSE(link->isOpen());

    // A failed load is not kept: the next prepare calls the source again and takes loads from 1 to
    // 2.
    link->prepare();
    EXPECT_EQ(loads, 2);
    loading->complete(&real);
    EXPECT_TRUE(link->isOpen());
}

TEST_F(DeferredDaemonLinkTest, ALinkThatGoesWhileItOpensLeavesItsCallersAFailure)
{
    auto link = makeLink();
    daemonAnswers = true;
    link->subscribeServiceStatus(statusHandlers(), 3s);
    Started<> stop(link->stopService(3s));
    // The load outlives the link, so whatever resumes when it completes must not touch the
    // destroyed object.
    link.reset();
    loading->complete(&real);
    EXPECT_TRUE(stop.failed());
    // The protocol arrives with no link left to use it, so no connection is made, and the waiting
    // stop gets an error instead of hanging.
    EXPECT_TRUE(real.connectedTo.isEmpty());
}

// The protocol's links open lazily; its configuration check loads the real protocol at once and
// hands it the failure report.
TEST_F(DeferredDaemonLinkTest, TheDeferredProtocolLoadsForAConfigurationCheck)
{
    DeferredDaemonProtocol protocol(source(), probe());
    // The real protocol does not exist yet, so the report has to be held until the load brings it.
    protocol.setFailureReport([](const QString&, const QString&) {});
    auto link = protocol.connect(QStringLiteral("127.0.0.1:1"), clock);
    EXPECT_EQ(loads, 0);

    Started<> check(protocol.checkConfig(QStringLiteral("127.0.0.1:2"), QStringLiteral("{}"), clock, 1s));
    ASSERT_EQ(loads, 1);
    loading->complete(&real);
    // The daemonAnswers flag is still false, so the check succeeds without depending on a daemon
    // that answers the probe.
    EXPECT_TRUE(check.done() && !check.failed());
    EXPECT_EQ(real.checks, 1);
    EXPECT_TRUE(real.hasReport);
}

TEST(DeferredDaemonLinkProbe, AcceptsOnlyWhereSomethingListens)
{
    QTcpServer server;
    // No port is given, so the system picks a free one. That is why the address is built only
    // after listening has begun.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString listening = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    // The probe makes a real connection attempt here, so it gets the real timer service and not
    // the hand-driven one.
    QtTimerService timers;
    EXPECT_TRUE(await(DeferredDaemonLink::accepts(listening, timers)));
    server.close();
    // The same port now has no listener, so the answer changes only because the server closed.
    EXPECT_FALSE(await(DeferredDaemonLink::accepts(listening, timers)));
    // Nothing to probe: the real link reports what is wrong with the address.
    EXPECT_TRUE(await(DeferredDaemonLink::accepts(QStringLiteral("no-port"), timers)));
}

}  // namespace
}  // namespace tavix::testing
