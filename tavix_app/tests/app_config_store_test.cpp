/*
 * Tests when the app configuration store asks the server, what it keeps and when it asks again.
 * The real store and service run over mocked repositories: each fetch normally stays open until
 * the test answers it, and a fake clock drives the refresh timer. A test therefore starts a task,
 * flushes the timers, answers the request and then moves time to the next expected one. The
 * coordinators that react to sign-in events and to a new API base are run against the same store.
 */
#include "tavix_app/app/app_config/app_config_auth_coordinator.h"
#include "tavix_app/app/app_config/app_config_endpoint_coordinator.h"
#include "tavix_app/app/app_config/app_config_service.h"
#include "tavix_app/app/app_config/app_config_store.h"
#include "tavix_app/app/endpoints/endpoint_service.h"

#include "domain/src/use_cases/app_config/fetch_app_config_use_case.h"
#include "domain/src/use_cases/client_log/read_client_log_device_id_use_case.h"
#include "domain/src/use_cases/endpoint/endpoint_use_case.h"
#include "domain/testing/mock_app_config_repository.h"
#include "domain/testing/mock_client_log_repository.h"
#include "shared/errors/wait_ended.h"
#include "domain/testing/mock_endpoint_connection_repository.h"
#include "domain/testing/mock_endpoint_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/async/completion.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"

#include <QCoreApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

using namespace tavix;
using namespace std::chrono_literals;
using tavix::testing::awaitReply;
using tavix::testing::FakeTimerService;
using tavix::testing::ReturnTask;
using tavix::testing::Started;
using ::testing::_;
using ::testing::NiceMock;

namespace {

using FetchResult = Either<std::optional<CachedAppConfig>>;

// Holds the store under test with its open requests. The counter and the queue of replies are
// filled by the default fetch action, so a test that replaces that action must not rely on either.
class AppConfigStoreTest : public ::testing::Test {
protected:
    AppConfigStoreTest()
    {
        ON_CALL(*logs, readDeviceId()).WillByDefault(ReturnTask(Either<QString>(QStringLiteral("dev-1"))));
        ON_CALL(*repository, readCached(_, _, _)).WillByDefault(ReturnTask(std::optional<CachedAppConfig>()));
        // Leaves the request open. The copy in the queue and the one being awaited share one
        // state, so completing the queued copy later resumes the waiting fetch.
        ON_CALL(*repository, fetch(_, _, _)).WillByDefault([this](qint64, std::optional<QString>, QString) {
            ++fetches;
            Completion<FetchResult> reply;
            replies.push_back(reply);
            return awaitReply(reply);
        });
    }

    // Stamps the copy with the current virtual time, so its lifetime runs from the moment of the
    // call. Call it again after advancing the clock if a fresh copy is needed.
    CachedAppConfig configFetchedNow(std::chrono::seconds ttl = 3600s, std::optional<QDateTime> overrideUntil = {})
    {
        CachedAppConfig cached;
        cached.config.ttl = ttl;
        cached.config.logsOverrideUntil = overrideUntil;
        cached.config.links.site = QStringLiteral("https://tavix.example/");
        cached.fetchedAt = timers.now();
        return cached;
    }

    // Answers the oldest open request.
    void answer(FetchResult result)
    {
        ASSERT_FALSE(replies.empty()) << "no request is open";
        // The reply leaves the queue before it is completed, so a request that starts in response
        // cannot be confused with the one being answered.
        Completion<FetchResult> reply = replies.front();
        replies.pop_front();
        reply.complete(std::move(result));
        // Runs the work that the reply made ready, so callers can check the outcome directly.
        timers.flush();
    }
    void answerStatus(int status) { answer(failure(RemoteException(RemoteExceptionKind::serverUndefined, status))); }

    // The delay until the next request: advances to just before, expects none, then one.
    void expectNextRequestAfter(std::chrono::milliseconds delay)
    {
        // Checks the delay to the millisecond. For 60 s the clock moves 59999 ms with no request
        // allowed, then 1 ms more with exactly one expected. That request stays open for the
        // caller to answer.
        const int before = fetches;
        timers.advance(delay - 1ms);
        EXPECT_EQ(fetches, before) << "requested early, delay " << delay.count();
        timers.advance(1ms);
        EXPECT_EQ(fetches, before + 1) << "no request after " << delay.count();
    }

    ~AppConfigStoreTest() override
    {
        // Requests the test left open end, so nothing waits on them for ever.
        for (Completion<FetchResult>& reply : replies) {
            reply.fail(std::make_exception_ptr(WaitEnded()));
        }
    }

    // Declared ahead of the store, which keeps a reference to it and so must be destroyed first.
    FakeTimerService timers;
    std::shared_ptr<NiceMock<tavix::testing::MockAppConfigRepository>> repository =
        std::make_shared<NiceMock<tavix::testing::MockAppConfigRepository>>();
    std::shared_ptr<NiceMock<tavix::testing::MockClientLogRepository>> logs =
        std::make_shared<NiceMock<tavix::testing::MockClientLogRepository>>();
    // The service reads this through a callback, so a test can still change it after construction.
    // The build text 151 reaches the repository as the number 151.
    AppConfigService::PackageInfo package{QStringLiteral("1.5.1"), QStringLiteral("151")};
    std::shared_ptr<AppConfigService> service = std::make_shared<AppConfigService>(
        std::make_shared<FetchAppConfigUseCase>(repository), std::make_shared<ReadClientLogDeviceIdUseCase>(logs),
        [this]() { return package; });
    AppConfigStore store{service, timers};
    std::deque<Completion<FetchResult>> replies;
    int fetches = 0;
};

TEST_F(AppConfigStoreTest, CachedCopyIsShownAtOnceAndTheServerIsStillAskedForThisBuild)
{
    const CachedAppConfig cached = configFetchedNow();
    EXPECT_CALL(*repository, readCached(151, std::optional<QString>(QStringLiteral("dev-1")), QStringLiteral("1.5.1")))
        .WillOnce(ReturnTask(std::optional<CachedAppConfig>(cached)));
    // With no action of its own, this expectation falls back to the default one, so the request is
    // still counted and left open.
    EXPECT_CALL(*repository, fetch(151, std::optional<QString>(QStringLiteral("dev-1")), QStringLiteral("1.5.1")));

    Started<> init(store.initialize());
    timers.flush();
    EXPECT_EQ(store.config(), cached);
    // The cached copy is already visible, but initialization ends only when the server has
    // answered.
    EXPECT_FALSE(init.done());
    ASSERT_EQ(fetches, 1);

    CachedAppConfig fresh = configFetchedNow();
    fresh.config.links.plans = QStringLiteral("https://tavix.example/plans");
    answer(fresh);
    EXPECT_TRUE(init.done());
    EXPECT_EQ(store.config(), fresh);

    Started<> again(store.initialize());  // the first run is kept
    timers.flush();
    EXPECT_TRUE(again.done());
    EXPECT_EQ(fetches, 1);
}

TEST_F(AppConfigStoreTest, FailuresBackOffUpToHalfAnHourAndASuccessResetsTheSequence)
{
    // The device id cannot be read in this test, and the requests go out all the same.
    ON_CALL(*logs, readDeviceId()).WillByDefault(ReturnTask(Either<QString>(failure(RemoteException()))));
    Started<> init(store.initialize());
    timers.flush();

    // 500, a lost connection, an empty answer: each is one failure.
    const std::vector<FetchResult> failures = {
        failure(RemoteException(RemoteExceptionKind::serverUndefined, 500)),
        failure(RemoteException(RemoteExceptionKind::network)),
        std::optional<CachedAppConfig>(),
    };
    // The delay doubles from 60 s with every failure up to 960 s. The sixth step would be 1920 s
    // and is cut to 1800 s, where it stays.
    const std::vector<std::chrono::seconds> delays = {60s, 120s, 240s, 480s, 960s, 1800s, 1800s};
    for (std::size_t i = 0; i < delays.size(); ++i) {
        // Cycles through the three kinds of failure, so all of them feed the same sequence: the
        // fourth answer is a 500 again and is followed by 480 s.
        answer(failures[i % failures.size()]);
        EXPECT_EQ(store.failureCount(), static_cast<int>(i + 1));
        expectNextRequestAfter(delays[i]);
    }
    // Initialization has ended although no request succeeded, so a failing server does not hold up
    // whoever waits for it.
    EXPECT_TRUE(init.done());

    answer(configFetchedNow(3600s));
    EXPECT_EQ(store.failureCount(), 0);
    expectNextRequestAfter(3600s);
    // The wait after this failure is 60 s again and not 1800 s, because the success in between
    // cleared the count.
    answerStatus(503);
    expectNextRequestAfter(60s);
}

TEST_F(AppConfigStoreTest, NextRefreshIsDueByTtlOrAnEarlierLogsOverride)
{
    struct Case {
        const char* name;
        std::optional<std::chrono::seconds> overrideIn;
        std::chrono::seconds delay;
    };
    // The earlier of the two times wins: 600 s beats a ttl of 3600 s, and 7200 s does not. An
    // override 60 s in the past leads to a request after 60 s and not at once.
    const Case cases[] = {
        {"ttl only", std::nullopt, 3600s},
        {"override ten minutes ahead", 600s, 600s},
        {"override later than the ttl", 7200s, 3600s},
        {"override in the past", -60s, 60s},
    };
    Started<> init(store.initialize());
    timers.flush();
    // All cases run on one store. The request that ends one case is the one answered at the start
    // of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QDateTime> until;
        if (c.overrideIn) {
            // Worked out from the current virtual time, since every earlier case has moved the
            // clock on.
            until = timers.now().addSecs(c.overrideIn->count());
        }
        answer(configFetchedNow(3600s, until));
        expectNextRequestAfter(c.delay);
    }
}

TEST_F(AppConfigStoreTest, ResumeRefreshesOnlyWithoutAValidConfiguration)
{
    Started<> init(store.initialize());
    timers.flush();
    answer(configFetchedNow(3600s));

    // The copy has just been fetched and is valid for an hour, so resuming ends without a request
    // and the count stays at 1.
    Started<> fresh(store.refreshOnResume());
    timers.flush();
    EXPECT_TRUE(fresh.done());
    EXPECT_EQ(fetches, 1);
}

TEST_F(AppConfigStoreTest, ExpiredOverrideMakesResumeRefresh)
{
    Started<> init(store.initialize());
    timers.flush();
    // The override ended one second ago, which makes the copy count as expired although its ttl
    // still has an hour to run.
    answer(configFetchedNow(3600s, timers.now().addSecs(-1)));
    ASSERT_EQ(fetches, 1);

    Started<> resume(store.refreshOnResume());
    timers.flush();
    EXPECT_EQ(fetches, 2);
    answer(configFetchedNow());
    EXPECT_TRUE(resume.done());
}

TEST_F(AppConfigStoreTest, ClientErrorStopsUntilInvalidated)
{
    Started<> init(store.initialize());
    timers.flush();
    const CachedAppConfig held = configFetchedNow(60s);
    answer(held);
    // The short ttl brings up the second request, which is the one refused with 404.
    expectNextRequestAfter(60s);
    answerStatus(404);
    EXPECT_TRUE(store.isStopped());
    EXPECT_EQ(store.config(), held);  // kept in force
    EXPECT_FALSE(store.isRefreshScheduled());

    // Longer than the longest back-off of half an hour, so a retry that was still scheduled would
    // show up in the count.
    timers.advance(2h);
    Started<> resume(store.refreshOnResume());
    Started<> direct(store.refresh());
    timers.flush();
    EXPECT_TRUE(resume.done());
    EXPECT_TRUE(direct.done());
    EXPECT_EQ(fetches, 2);

    // Lifts the stop, and only then does a refresh reach the server again.
    store.invalidate();
    EXPECT_FALSE(store.isStopped());
    Started<> again(store.refresh());
    timers.flush();
    EXPECT_EQ(fetches, 3);
}

TEST_F(AppConfigStoreTest, InvalidateDropsTheLateReplyAndSchedulesNothing)
{
    Started<> init(store.initialize());
    timers.flush();
    answer(configFetchedNow());
    // The ttl runs out and opens a second request, which is left unanswered while the store is
    // invalidated.
    timers.advance(3600s);
    ASSERT_EQ(fetches, 2);

    store.invalidate();
    EXPECT_EQ(store.config(), std::nullopt);
    answerStatus(404);  // late: neither stops nor schedules
    EXPECT_FALSE(store.isStopped());
    EXPECT_FALSE(store.isRefreshScheduled());
    EXPECT_EQ(store.failureCount(), 0);

    // A newer refresh is not cleared by an older one that ends after it started.
    Started<> newer(store.refresh());
    // Invalidating between the two calls separates them, so the second refresh sends its own
    // request instead of joining the first. That makes four in total.
    store.invalidate();
    Started<> newest(store.refresh());
    timers.flush();
    ASSERT_EQ(fetches, 4);
    answer(configFetchedNow());  // the overtaken one
    // The overtaken reply is discarded even though it was a success, and the newest refresh goes
    // on waiting for its own.
    EXPECT_EQ(store.config(), std::nullopt);
    EXPECT_FALSE(newest.done());
    const CachedAppConfig current = configFetchedNow(120s);
    answer(current);
    EXPECT_EQ(store.config(), current);
    // The timer follows the 120 s of the accepted copy, not the 3600 s of the discarded one.
    expectNextRequestAfter(120s);
}

TEST_F(AppConfigStoreTest, ConcurrentRefreshesShareOneRequest)
{
    // Both calls are made before anything is answered, so the second joins the open request and
    // one reply ends both.
    Started<> a(store.refresh());
    Started<> b(store.refresh());
    timers.flush();
    EXPECT_EQ(fetches, 1);
    answer(configFetchedNow());
    EXPECT_TRUE(a.done());
    EXPECT_TRUE(b.done());
}

TEST_F(AppConfigStoreTest, UnusableBuildNumberNeverAsksAndBacksOff)
{
    package.buildNumber = QStringLiteral("dev");
    // Without a number for the build, neither the cache nor the server can be asked. The attempt
    // still counts as a failure, so the next one follows after 60 s and brings the count to 2.
    EXPECT_CALL(*repository, readCached(_, _, _)).Times(0);
    Started<> init(store.initialize());
    timers.flush();
    EXPECT_TRUE(init.done());
    EXPECT_EQ(fetches, 0);
    EXPECT_EQ(store.failureCount(), 1);
    timers.advance(60s);
    EXPECT_EQ(store.failureCount(), 2);
}

TEST_F(AppConfigStoreTest, ExternalLinkAcceptsOnlyHttpsWithHostAndNoUserInfo)
{
    // Pairs a configured link with the result wanted, where an empty text stands for no link at
    // all.
    struct Case {
        std::optional<QString> configured;
        QString want;  // empty: none
    };
    const Case cases[] = {
        {QStringLiteral("https://tavix.example/plans"), QStringLiteral("https://tavix.example/plans")},
        {QStringLiteral("http://tavix.example/plans"), QString()},
        {QStringLiteral("https://user:pw@tavix.example/"), QString()},
        {QStringLiteral("https:///nohost"), QString()},
        {QStringLiteral("javascript:alert(1)"), QString()},
        {std::nullopt, QString()},  // absent: the fallback no longer counts
    };
    // Picks the link to check, so externalLink can apply the same rules to whichever link it is
    // pointed at.
    const auto plans = [](const AppLinksConfig& links) { return links.plans; };
    const std::optional<QString> fallback = QStringLiteral("https://fallback.example/");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured.value_or(QStringLiteral("<absent>")).toStdString());
        CachedAppConfig cached = configFetchedNow();
        cached.config.links.plans = c.configured;
        // Answers at once and replaces the default action, so the refresh can be awaited directly
        // and answer must not be used here.
        ON_CALL(*repository, fetch(_, _, _)).WillByDefault(ReturnTask(FetchResult(cached)));
        // Drops the copy of the previous case, so each case is judged on its own configuration.
        store.invalidate();
        tavix::testing::await(store.refresh());
        // No link becomes an empty QUrl, which equals the one built from an empty text. One
        // comparison therefore covers both outcomes, and the lookup by name has to agree.
        EXPECT_EQ(store.externalLink(plans, fallback).value_or(QUrl()), QUrl(c.want));
        EXPECT_EQ(store.link(QStringLiteral("plans"), *fallback), QUrl(c.want));
    }

    store.invalidate();  // no configuration: the fallback, when valid
    EXPECT_EQ(store.externalLink(plans, fallback), QUrl(*fallback));
    // The fallback has to pass the same check, so one with plain http gives no link.
    EXPECT_EQ(store.externalLink(plans, QStringLiteral("http://fallback.example/")), std::nullopt);
    EXPECT_EQ(store.externalLink(plans), std::nullopt);
}

TEST_F(AppConfigStoreTest, RevisionFollowsEveryConfigChange)
{
    const int before = store.revision();
    ON_CALL(*repository, fetch(_, _, _)).WillByDefault(ReturnTask(FetchResult(configFetchedNow())));
    tavix::testing::await(store.refresh());
    EXPECT_EQ(store.revision(), before + 1);
    store.invalidate();
    EXPECT_EQ(store.revision(), before + 2);
    // Nothing is held any more, so this changes nothing and the revision must stay where it is.
    store.invalidate();  // already empty
    EXPECT_EQ(store.revision(), before + 2);
}

TEST_F(AppConfigStoreTest, SignOutEmptiesUntilItEndsAndSignInReloads)
{
    AppEventBus bus;
    AppConfigAuthCoordinator coordinator(store, bus);
    coordinator.initialize();
    coordinator.initialize();  // subscribes once
    Started<> init(store.initialize());
    timers.flush();
    answer(configFetchedNow());

    // Emptied as soon as the logout starts, and no request goes out until it has finished.
    bus.emitEvent(AppEvent::auth(AuthEventType::logoutStarted));
    timers.flush();
    EXPECT_EQ(store.config(), std::nullopt);
    EXPECT_EQ(fetches, 1);
    // None of these four may trigger a request. The reload waits for logoutFinished or login.
    for (AuthEventType ignored : {AuthEventType::logoutSucceeded, AuthEventType::loginStarted,
                                  AuthEventType::loginFailed, AuthEventType::logoutFailed}) {
        bus.emitEvent(AppEvent::auth(ignored));
    }
    timers.flush();
    EXPECT_EQ(fetches, 1);

    bus.emitEvent(AppEvent::auth(AuthEventType::logoutFinished));
    timers.flush();
    EXPECT_EQ(fetches, 2);
    // Leaves the store stopped, so the sign-in below has to lift the stop as well as start a
    // request.
    answerStatus(404);
    ASSERT_TRUE(store.isStopped());

    bus.emitEvent(AppEvent::auth(AuthEventType::login));
    timers.flush();
    EXPECT_FALSE(store.isStopped());
    EXPECT_EQ(fetches, 3);
}

TEST_F(AppConfigStoreTest, ANewApiBaseInvalidatesAndReloads)
{
    auto connection = std::make_shared<NiceMock<tavix::testing::MockEndpointConnectionRepository>>();
    EndpointService endpoints(std::make_shared<EndpointUseCase>(
        std::make_shared<NiceMock<tavix::testing::MockEndpointRepository>>(), connection));
    AppConfigEndpointCoordinator coordinator(endpoints, store);
    // Called twice on purpose: the change of address below must still lead to one request only.
    coordinator.initialize();
    coordinator.initialize();
    Started<> init(store.initialize());
    timers.flush();
    answer(configFetchedNow());

    // Raises the signal on the mocked connection, which passes through the real endpoint service
    // to the coordinator.
    emit connection->changesChannel.changed(QStringLiteral("https://api2.example/api"));
    // The old configuration is gone before any timer runs, and the request for the new address
    // follows with the flush.
    EXPECT_EQ(store.config(), std::nullopt);
    timers.flush();
    EXPECT_EQ(fetches, 2);
}

}  // namespace
