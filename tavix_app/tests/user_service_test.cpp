/*
 * Exercises UserService from sign-in to sign-out: the initial account load, paged lists, tickets
 * and messages, coupons, and requests that report failures. By default the mocked repositories
 * answer at once with a filled account, so signIn() runs the whole load without waiting. A test
 * then overrides one call with a failure, or with a pending Completion that lets it decide which
 * of two overlapping operations finishes first. The router, event sink, notifications and failure
 * handler show the side effects, and the fake timers move the delay before messages load.
 */
#include "tavix_app/app/logic/user_service.h"

#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/mock_user_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/async/completion.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/account_replies.h"
#include "tavix_app/testing/fake_account_notifications.h"
#include "tavix_app/testing/fake_request_failure_handler.h"
#include "tavix_app/testing/recording_event_sink.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;
using namespace std::chrono_literals;
using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

namespace {

// Keeps the order in which the events were sent and leaves out other kinds, so tests can compare
// the exact sign-in and sign-out sequence.
QList<AuthEventType> authTypes(const RecordingEventSink& sink)
{
    QList<AuthEventType> types;
    for (const auto& event : sink.of<AuthAppEvent>()) {
        types << event.type;
    }
    return types;
}

// An ordinary failure reported by the server, for loads and requests that should simply fail.
// RemoteException::refreshTokenFailed has its own test because it ends the session.
const RemoteException serverFailure{RemoteExceptionKind::serverDefined, 400};

class UserServiceTest : public ::testing::Test {
protected:
    // ON_CALL sets defaults without requiring the calls. A test replaces one with a later ON_CALL,
    // or with EXPECT_CALL where the number of calls matters too.
    void SetUp() override
    {
        navigation.setRouter(&router);
        ON_CALL(*auth, fetchIsAuth()).WillByDefault(ReturnTask(true));
        ON_CALL(*auth, requestLogout()).WillByDefault(ReturnTask(Either<bool>(true)));
        ON_CALL(*user, fetchUser()).WillByDefault(ReturnTask(Either<UserDetailModel>(account(1))));
        PersonalInfoModel info;
        info.ip = QStringLiteral("10.0.0.1");
        info.countryCode = QStringLiteral("FI");
        ON_CALL(*user, fetchPersonalInfo()).WillByDefault(ReturnTask(Either<PersonalInfoModel>(info)));
        UserPlanModel plan;
        // Type 2 counts as a paid plan, so a loaded plan can be told from the signed-out state,
        // which reports a free one.
        plan.type = 2;
    plan.state = 1;
        ON_CALL(*user, fetchActiveUserPlan()).WillByDefault(ReturnTask(Either<UserPlanModel>(plan)));
        TrafficQuotaModel quota;
        quota.isLimited = true;
        quota.totalBytes = 100;
        ON_CALL(*user, fetchTrafficQuota()).WillByDefault(ReturnTask(Either<TrafficQuotaModel>(quota)));
        // Coupons and tickets get different counts, 2 and 3, so a list filled from the wrong reply
        // would show.
        ON_CALL(*user, fetchCouponsList(_))
            .WillByDefault(ReturnTask(Either<PaginationModel<CouponModel>>(pageOf<CouponModel>(2))));
        ON_CALL(*user, fetchTickets(_))
            .WillByDefault(ReturnTask(Either<PaginationModel<TicketModel>>(pageOf<TicketModel>(3))));
        // 25 items out of a total of 30: a full first page with more to come.
        ON_CALL(*user, fetchInviteUserList(_))
            .WillByDefault(ReturnTask(Either<PaginationModel<InviteUserModel>>(pageOf<InviteUserModel>(25, 30))));
    }

    void signIn() { await(service.init()); }

    FakeTimerService timers;
    Router router{desktopRouteTable({})};
    NavigationService navigation{timers, nullptr};
    std::shared_ptr<NiceMock<MockAuthRepository>> auth = std::make_shared<NiceMock<MockAuthRepository>>();
    std::shared_ptr<NiceMock<MockUserRepository>> user = std::make_shared<NiceMock<MockUserRepository>>();
    FakeRequestFailureHandler requests;
    FakeAccountNotifications notifications;
    RecordingEventSink events;
    // Comes last because it is built from the members above; being destroyed first, it does not
    // outlive them.
    UserService service{auth, user, requests, notifications, events, navigation, timers};
};

TEST_F(UserServiceTest, InitWhileSignedOutOnlyTogglesTheLoadingFlag)
{
    ON_CALL(*auth, fetchIsAuth()).WillByDefault(ReturnTask(false));
    EXPECT_CALL(*user, fetchUser()).Times(0);
    // Set beforehand to show that a signed-out init neither clears nor raises the error flag.
    service.setErrorInitData(true);
    QList<bool> loading;
    QObject::connect(&service, &UserService::isLoadingInitDataChanged,
                     [&]() { loading << service.isLoadingInitData(); });

    // Accounts for the first false in the recorded list; init() adds the true and the closing
    // false.
    service.setLoadingInitData(false);
    await(service.init());

    EXPECT_EQ(loading, (QList<bool>{false, true, false}));
    EXPECT_TRUE(service.isErrorInitData()); // left as it was
    EXPECT_FALSE(service.hasActiveSession());
}

TEST_F(UserServiceTest, InitSignedInLoadsTheAccount)
{
    signIn();

    EXPECT_TRUE(service.hasActiveSession());
    EXPECT_FALSE(service.isLoadingInitData());
    EXPECT_FALSE(service.isErrorInitData());
    EXPECT_EQ(service.currentUser().id, 1);
    EXPECT_TRUE(service.isUserActive());
    EXPECT_EQ(service.currentIp(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(service.currentCountry(), QStringLiteral("FI"));
    EXPECT_FALSE(service.isUserPlanFree());
    EXPECT_EQ(service.trafficQuota().totalBytes, 100);
    EXPECT_EQ(service.couponsModel()->count(), 2);
    EXPECT_EQ(service.ticketsModel()->count(), 3);
}

// Personal info is loaded before the coupons, so a failure there must end the load: the coupon
// request is not made, the error flag is raised and the loading flag is still cleared.
TEST_F(UserServiceTest, InitStopsAtAFailedLoad)
{
    EXPECT_CALL(*user, fetchPersonalInfo()).WillOnce(ReturnTask(Either<PersonalInfoModel>(failure(serverFailure))));
    EXPECT_CALL(*user, fetchCouponsList(_)).Times(0);
    signIn();
    EXPECT_TRUE(service.isErrorInitData());
    EXPECT_FALSE(service.isLoadingInitData());
}

TEST_F(UserServiceTest, QuotaFailureIsNoInitFailureAndKeepsTheOldQuota)
{
    signIn();
    // The first sign-in has stored a quota of 100. Of the two failures, one is used up by the
    // second init and the other by the direct call below.
    EXPECT_CALL(*user, fetchTrafficQuota())
        .WillOnce(ReturnTask(Either<TrafficQuotaModel>(failure(serverFailure))))
        .WillOnce(ReturnTask(Either<TrafficQuotaModel>(failure(serverFailure))));
    signIn();
    EXPECT_FALSE(service.isErrorInitData());
    // The direct call reports the failure through its result, while the stored quota stays as it
    // was.
    EXPECT_FALSE(await(service.fetchTrafficQuota()));
    EXPECT_EQ(service.trafficQuota().totalBytes, 100);
}

TEST_F(UserServiceTest, RefreshTokenFailureWhileLoadingTheUserSignsOutAndOpensSignIn)
{
    // Starting on another page makes the move to /auth a visible change of location.
    router.go(QStringLiteral("/home"));
    EXPECT_CALL(*user, fetchUser())
        .WillOnce(ReturnTask(Either<UserDetailModel>(failure(RemoteException::refreshTokenFailed))));
    // The load must not go on to the tickets once the session has ended.
    EXPECT_CALL(*user, fetchTickets(_)).Times(0);

    signIn();

    EXPECT_FALSE(service.hasActiveSession());
    // An ended session is handled as a sign-out and not as a failed load, so no error state is
    // left behind.
    EXPECT_FALSE(service.isErrorInitData());
    EXPECT_EQ(router.location(), QStringLiteral("/auth"));
    EXPECT_EQ(authTypes(events), (QList<AuthEventType>{AuthEventType::logoutStarted, AuthEventType::logoutSucceeded,
                                                        AuthEventType::logoutFinished}));
}

TEST_F(UserServiceTest, ConcurrentSignOutsShareOneRun)
{
    Completion<Either<bool>> reply;
    // The reply is held back so that the second logout() starts while the first is still running.
    // WillOnce allows a single request, so a second run would fail the test.
    EXPECT_CALL(*auth, requestLogout()).WillOnce(Pending(reply));
    Started<bool> first(service.logout());
    Started<bool> second(service.logout());
    reply.complete(Either<bool>(true));

    // Checked with ASSERT because the results below can be read only from finished tasks.
    ASSERT_TRUE(first.done() && second.done());
    EXPECT_TRUE(first.value());
    EXPECT_TRUE(second.value());
    // The shared run also unregisters notifications once and sends one set of events, although
    // both callers get their own result.
    EXPECT_EQ(notifications.unregistered, 1);
    EXPECT_EQ(authTypes(events), (QList<AuthEventType>{AuthEventType::logoutStarted, AuthEventType::logoutSucceeded,
                                                        AuthEventType::logoutFinished}));
}

TEST_F(UserServiceTest, FailedSignOutGivesFalseAndKeepsTheEventOrder)
{
    struct Case {
        const char* name;
        std::function<QCoro::Task<Either<bool>>()> reply;
        bool throws;
    };
    // A false reply and a failure both turn into false, while an exception passes through to the
    // caller. In all three cases logoutFailed and logoutFinished are still sent, so a listener
    // waiting for the end of a sign-out is not left hanging.
    const Case cases[] = {
        {"use case gives false", []() { return readyTask(Either<bool>(false)); }, false},
        {"use case fails", []() { return readyTask(Either<bool>(failure(serverFailure))); }, false},
        {"use case throws", []() -> QCoro::Task<Either<bool>> { throw std::runtime_error("disk"); }, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The service and the sink are shared by the cases, so the previous round's events have to
        // go first.
        events.events.clear();
        // gMock tries the newest expectation first, so this round gets its own reply although the
        // earlier expectation still exists.
        EXPECT_CALL(*auth, requestLogout()).WillOnce(test.reply);
        Started<bool> logout(service.logout());
        ASSERT_TRUE(logout.done());
        if (test.throws) {
            EXPECT_TRUE(logout.failed());
        } else {
            EXPECT_FALSE(logout.value());
        }
        EXPECT_EQ(authTypes(events), (QList<AuthEventType>{AuthEventType::logoutStarted, AuthEventType::logoutFailed,
                                                            AuthEventType::logoutFinished}));
    }
}

TEST_F(UserServiceTest, SignOutClearsTheAccountAndDropsALateReply)
{
    signIn();
    // Init does not show this list in its checks, so it is filled here to give the sign-out
    // something to clear.
    await(service.fetchInviteUsers(true));
    Completion<Either<UserDetailModel>> lateUser;
    // The reload is sent while signed in but answered after the sign-out. If that late reply were
    // accepted, the cleared account would be filled again with account 1.
    EXPECT_CALL(*user, fetchUser()).WillOnce(Pending(lateUser));
    Started<void> reload(service.fetchUser());

    EXPECT_TRUE(await(service.logout()));
    lateUser.complete(Either<UserDetailModel>(account(1)));
    ASSERT_TRUE(reload.done());

    EXPECT_FALSE(service.hasActiveSession());
    EXPECT_EQ(service.currentUser(), UserDetailModel{});
    EXPECT_FALSE(service.isUserActive());
    EXPECT_EQ(service.personalInfo(), UserService::initialPersonalInfo());
    EXPECT_EQ(service.currentIp(), QString());
    EXPECT_EQ(service.activeUserPlan(), UserPlanModel{});
    EXPECT_TRUE(service.isUserPlanFree());
    EXPECT_EQ(service.trafficQuota(), TrafficQuotaModel{});
    EXPECT_EQ(service.couponsModel()->count(), 0);
    EXPECT_EQ(service.inviteUsersModel()->count(), 0);
    // Paging goes back to its starting state, so the next account can load its list from the first
    // page.
    EXPECT_TRUE(service.hasMoreInviteUsers());
    EXPECT_EQ(service.ticketsModel()->count(), 0);
    EXPECT_EQ(service.messagesModel()->count(), 0);
}

TEST_F(UserServiceTest, SignedInCheckOvertakenBySignOutIsDropped)
{
    Completion<bool> stored;
    // The check starts before the sign-out and its stored answer is true. Applied late, that
    // answer would sign the user in again.
    EXPECT_CALL(*auth, fetchIsAuth()).WillOnce(Pending(stored));
    Started<void> check(service.fetchIsAuth());
    Started<bool> logout(service.logout());
    stored.complete(true);
    ASSERT_TRUE(check.done());
    EXPECT_FALSE(service.hasActiveSession());
}

TEST_F(UserServiceTest, InviteUsersPaging)
{
    struct Case {
        const char* name;
        QList<std::pair<int, qint64>> pages; // items, total
        bool hasMore;
        int listed;
    };
    // A total of 0 gives no end to count towards, so the page size decides: 25 items may have more
    // behind them, 24 mean the end. With a total of 30, the list ends once 25 + 5 items are there.
    const Case cases[] = {
        {"total 0, a full page", {{25, 0}, {25, 0}}, true, 50},
        {"total 0, a short page", {{25, 0}, {24, 0}}, false, 49},
        {"total 30, 25 + 5", {{25, 30}, {5, 30}}, false, 30},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QList<int> askedPages;
        // A copy, because the replies are taken out one by one and the case itself is const.
        auto replies = test.pages;
        EXPECT_CALL(*user, fetchInviteUserList(_)).WillRepeatedly([&](QueryMap query) {
            askedPages << query.value(QStringLiteral("page")).toInt();
            EXPECT_EQ(query.value(QStringLiteral("max_results")).toInt(), 25);
            // Ids start at 100 for the first page and 200 for the second, so the 25 items of one
            // page share no id with those of the next.
            const auto [count, total] = replies.takeFirst();
            return readyTask(Either<PaginationModel<InviteUserModel>>(
                pageOf<InviteUserModel>(count, total, askedPages.size() * 100)));
        });
        // Passing true starts over at page 1 and replaces the list, which lets the cases share one
        // service. Without it the next page is asked for and appended.
        await(service.fetchInviteUsers(true));
        await(service.fetchInviteUsers());
        EXPECT_EQ(askedPages, (QList<int>{1, 2}));
        EXPECT_EQ(service.hasMoreInviteUsers(), test.hasMore);
        EXPECT_EQ(service.inviteUsersModel()->count(), test.listed);
        EXPECT_FALSE(service.isLoadingInviteUsers() || service.isLoadingMoreInviteUsers());
    }
}

TEST_F(UserServiceTest, InviteUsersLoadStatesAndIgnoredCalls)
{
    Completion<Either<PaginationModel<InviteUserModel>>> first;
    // The three replies are used in order, so a call that should have been ignored would take the
    // reply meant for a later step.
    EXPECT_CALL(*user, fetchInviteUserList(_))
        .WillOnce(Pending(first))
        .WillOnce(ReturnTask(Either<PaginationModel<InviteUserModel>>(failure(serverFailure))))
        .WillOnce(ReturnTask(Either<PaginationModel<InviteUserModel>>(pageOf<InviteUserModel>(3, 3))));

    Started<void> loading(service.fetchInviteUsers(true));
    EXPECT_TRUE(service.isLoadingInviteUsers());
    await(service.fetchInviteUsers(true)); // dropped while a load runs
    // A full page with a total of 0 leaves more to load, which the request for page 2 below
    // depends on.
    first.complete(pageOf<InviteUserModel>(25, 0));
    ASSERT_TRUE(loading.done());
    EXPECT_FALSE(service.isLoadingInviteUsers());

    // A failed page raises the error flag but leaves the items already listed in place.
    await(service.fetchInviteUsers()); // page 2 fails
    EXPECT_TRUE(service.hasInviteUsersError());
    EXPECT_EQ(service.inviteUsersModel()->count(), 25); // kept

    await(service.fetchInviteUsers(true)); // refresh replaces the list
    EXPECT_FALSE(service.hasInviteUsersError());
    // Three items of a total of three complete the list, so the next call must not reach the
    // repository.
    EXPECT_FALSE(service.hasMoreInviteUsers());
    EXPECT_EQ(service.inviteUsersModel()->count(), 3);

    // Being the newest expectation, this one is matched first and turns a further request into a
    // failure.
    EXPECT_CALL(*user, fetchInviteUserList(_)).Times(0);
    await(service.fetchInviteUsers()); // nothing more to load
}

TEST(UserServiceCoupon, CodeIsFourteenLettersAndDigits)
{
    const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9]{14}$"));
    QSet<QString> codes;
    // With 62 possible characters in 14 places, a repeat among 200 random codes is practically
    // ruled out, so one would point to a broken generator.
    for (int i = 0; i < 200; ++i) {
        const QString code = UserService::newCouponCode();
        EXPECT_TRUE(shape.match(code).hasMatch()) << code.toStdString();
        codes << code;
    }
    EXPECT_EQ(codes.size(), 200);
}

TEST_F(UserServiceTest, PlanTypeDecidesWhetherThePlanIsFree)
{
    // Types 2 and 3 are the paid ones. Type 4 is free again, so the rule is not simply "2 or
    // higher".
    for (const auto& [type, free] : {std::pair{0, true}, {1, true}, {2, false}, {3, false}, {4, true}}) {
        UserPlanModel plan;
        plan.type = type;
        plan.state = 1;
        EXPECT_CALL(*user, fetchActiveUserPlan()).WillOnce(ReturnTask(Either<UserPlanModel>(plan)));
        await(service.fetchActivePlan());
        EXPECT_EQ(service.isUserPlanFree(), free) << "type " << type;
    }
}

TEST(UserServiceTickets, SearchFilter)
{
    struct Case {
        QString text;
        QString nameCondition; // empty: no filter
    };
    // The search text sits in a quoted pattern, so a quote or backslash in it gets a backslash in
    // front; otherwise a quote would end the pattern early. For the text a"b the pattern holds
    // a\"b, and for a\b it holds a\\b.
    const Case cases[] = {
        {QStringLiteral("vpn"), QStringLiteral("ilike(\"%vpn%\")")},
        {QString(), QString()},
        {QStringLiteral("a\"b"), QStringLiteral("ilike(\"%a\\\"b%\")")},
        {QStringLiteral("a\\b"), QStringLiteral("ilike(\"%a\\\\b%\")")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        const QString where = UserService::ticketsFilter(test.text);
        if (test.nameCondition.isEmpty()) {
            // An empty search gives an empty string and not an empty JSON object.
            EXPECT_TRUE(where.isEmpty());
            continue;
        }
        // The pattern is escaped once more when it is written as JSON. Parsing undoes that outer
        // layer, so the comparison sees just the pattern's own escaping.
        const auto object = QJsonDocument::fromJson(where.toUtf8()).object();
        EXPECT_EQ(object.keys(), QStringList{QStringLiteral("name")});
        EXPECT_EQ(object.value(QStringLiteral("name")).toString(), test.nameCondition);
    }
}

TEST_F(UserServiceTest, TicketQuerySendsTheFilterOnlyForASearch)
{
    QList<QueryMap> queries;
    EXPECT_CALL(*user, fetchTickets(_)).WillRepeatedly([&](QueryMap query) {
        queries << query;
        return readyTask(Either<PaginationModel<TicketModel>>(pageOf<TicketModel>(1)));
    });
    // The plain load comes after the search, which also shows that the earlier filter is not
    // carried over.
    await(service.fetchTickets(QStringLiteral("vpn")));
    await(service.fetchTickets());
    ASSERT_EQ(queries.size(), 2);
    EXPECT_EQ(queries[0].value(QStringLiteral("where")).toString(), UserService::ticketsFilter(QStringLiteral("vpn")));
    EXPECT_EQ(queries[0].value(QStringLiteral("sort")).toString(), QStringLiteral("-last_message_date"));
    // Without a search the key is left out altogether and not sent with an empty value.
    EXPECT_FALSE(queries[1].contains(QStringLiteral("where")));
}

TEST_F(UserServiceTest, SlowRefreshNeverOverwritesANewerSearch)
{
    Completion<Either<PaginationModel<TicketModel>>> slow;
    // The first request, the plain refresh, stays open while the search is answered with a single
    // ticket, id 42. Going by arrival order would leave the refresh's five tickets in place of the
    // search result.
    EXPECT_CALL(*user, fetchTickets(_))
        .WillOnce(Pending(slow))
        .WillOnce(ReturnTask(Either<PaginationModel<TicketModel>>(pageOf<TicketModel>(1, 0, 42))));
    Started<void> refresh(service.fetchTickets());
    await(service.fetchTickets(QStringLiteral("vpn")));
    slow.complete(pageOf<TicketModel>(5));
    ASSERT_TRUE(refresh.done());
    ASSERT_EQ(service.ticketsList().size(), 1);
    EXPECT_EQ(service.ticketsList()[0].id, 42);
}

TEST_F(UserServiceTest, MessagesLoadAfterASecondAndOnlyTheNewestTicketShows)
{
    // One reply per request, picked by the order in which requests are made: the first takes slot
    // 0, the second slot 1.
    QList<Completion<Either<PaginationModel<MessageModel>>>> replies{{}, {}};
    QList<QString> asked;
    EXPECT_CALL(*user, fetchTicketMessages(_)).WillRepeatedly([&](QueryMap query) {
        asked << query.value(QStringLiteral("where")).toString();
        return awaitReply(replies[asked.size() - 1]);
    });

    Started<void> ticketA(service.fetchMessagesSelectedTicket(1));
    // The loading flag goes up on selection, before the delay has passed and before a request is
    // made.
    EXPECT_TRUE(service.isLoadingMessagesTicket());
    // One millisecond short of the second nothing may be sent; the next step completes it and the
    // request goes out.
    timers.advance(999ms);
    EXPECT_TRUE(asked.isEmpty());
    timers.advance(1ms);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("{\"ticket_id\":1}"));

    // Ticket A's request is already out at this point, so it can no longer be held back and its
    // reply has to be dropped instead.
    Started<void> ticketB(service.fetchMessagesSelectedTicket(2));
    timers.advance(1s);
    // The newer ticket is answered first and the older one last. Ids from 200 belong to ticket B
    // and ids from 100 to ticket A, so the check below shows whose messages stayed.
    replies[1].complete(pageOf<MessageModel>(2, 0, 200));
    replies[0].complete(pageOf<MessageModel>(3, 0, 100)); // ticket A's reply, late
    ASSERT_TRUE(ticketA.done() && ticketB.done());
    ASSERT_EQ(service.messageTicketList().size(), 2);
    EXPECT_EQ(service.messageTicketList()[0].id, 200);
    EXPECT_FALSE(service.isLoadingMessagesTicket());
}

TEST_F(UserServiceTest, SentMessageReloadsWithoutTheLoadingFlag)
{
    EXPECT_CALL(*user, createMessageTicket(_)).WillOnce(ReturnTask(Either<bool>(true)));
    EXPECT_CALL(*user, fetchTicketMessages(_))
        .WillOnce(ReturnTask(Either<PaginationModel<MessageModel>>(pageOf<MessageModel>(1))))
        .WillOnce(ReturnTask(Either<PaginationModel<MessageModel>>(pageOf<MessageModel>(4))));
    Started<void> open(service.fetchMessagesSelectedTicket(7));
    timers.advance(1s);
    QList<bool> flags;
    // Connected after the first load has finished, so the list holds just the changes caused by
    // sending.
    QObject::connect(&service, &UserService::isLoadingMessagesTicketChanged,
                     [&]() { flags << service.isLoadingMessagesTicket(); });
    // Sending creates the message and then reloads the conversation, and that reload waits the
    // same second as opening a ticket does.
    Started<bool> sent(service.setMessage(BodyMap{}, 7, {}));
    timers.advance(1s);
    ASSERT_TRUE(sent.done());
    EXPECT_TRUE(sent.value());
    // The open conversation stays on screen during the reload, because no loading state is
    // announced.
    EXPECT_TRUE(flags.isEmpty());
    EXPECT_EQ(service.messagesModel()->count(), 4);
}

TEST_F(UserServiceTest, RequestsWithACallbackReportFailuresAndGiveFalse)
{
    int reported = 0;
    // Counts the reports: the three failing requests below are expected to call it once each and
    // to return false as well.
    auto onError = [&](const RemoteException&) { ++reported; };
    EXPECT_CALL(*user, setCoupon(_)).WillOnce(ReturnTask(Either<bool>(failure(serverFailure))));
    EXPECT_FALSE(await(service.setCoupon(onError)));
    EXPECT_CALL(*user, changePassword(_, _, _)).WillOnce(ReturnTask(Either<bool>(failure(serverFailure))));
    EXPECT_FALSE(await(service.recoveryPassword(QStringLiteral("new"), QStringLiteral("old"), onError)));
    EXPECT_CALL(*user, createTicket(_)).WillOnce(ReturnTask(Either<bool>(failure(serverFailure))));
    EXPECT_FALSE(await(service.setTicket(BodyMap{}, onError)));
    EXPECT_EQ(reported, 3);

    requests.setErrorDialogShowing(true); // no request at all while a connection dialog is up
    // The call must give up before it reaches the repository, yet still return false to its
    // caller.
    EXPECT_CALL(*user, setCoupon(_)).Times(0);
    EXPECT_FALSE(await(service.setCoupon(onError)));
}

TEST_F(UserServiceTest, DeleteAccountIsTrueOnlyWhenTheConfirmationWasSent)
{
    // A false reply and a lost connection both give false to the caller, but only the lost
    // connection is passed to the failure handler, which therefore holds a single entry.
    EXPECT_CALL(*user, deleteAccount())
        .WillOnce(ReturnTask(Either<bool>(true)))
        .WillOnce(ReturnTask(Either<bool>(false)))
        .WillOnce(ReturnTask(Either<bool>(failure(RemoteException::noInternet))));
    EXPECT_TRUE(await(service.deleteAccount()));
    EXPECT_FALSE(await(service.deleteAccount()));
    EXPECT_FALSE(await(service.deleteAccount()));
    EXPECT_EQ(requests.kinds(), QList<RemoteExceptionKind>{RemoteExceptionKind::noInternet});
}

TEST_F(UserServiceTest, CouponCreationSendsTheUserAndReloadsTheList)
{
    // The coupon body carries the signed-in user's id, so the account has to be loaded first.
    signIn();
    BodyMap sent;
    EXPECT_CALL(*user, setCoupon(_)).WillOnce([&](BodyMap body) {
        sent = body;
        return readyTask(Either<bool>(true));
    });
    // Set after signing in, so that the coupon request of the initial load does not use it up.
    // Three coupons, where sign-in gave two, prove that the list was loaded again.
    EXPECT_CALL(*user, fetchCouponsList(_))
        .WillOnce(ReturnTask(Either<PaginationModel<CouponModel>>(pageOf<CouponModel>(3))));
    EXPECT_TRUE(await(service.setCoupon({})));
    EXPECT_EQ(sent.value(QStringLiteral("user_id")).toInteger(), 1);
    EXPECT_EQ(sent.value(QStringLiteral("code")).toString().size(), 14);
    EXPECT_EQ(service.couponsModel()->count(), 3);
}

TEST_F(UserServiceTest, VpnSideHearsOfTheSignedInFlagAndTheQuota)
{
    // Seen through the base class, as the VPN side uses the service: a sign-in flag, a quota and
    // one change signal for both.
    VpnAccount& account = service;
    int changes = 0;
    QObject::connect(&account, &VpnAccount::changed, [&]() { ++changes; });
    signIn();
    EXPECT_TRUE(account.isAuth());
    EXPECT_EQ(account.trafficQuota().totalBytes, 100);
    EXPECT_EQ(changes, 2);  // signed in, then the quota

    await(service.logout());
    EXPECT_FALSE(account.isAuth());
    EXPECT_EQ(account.trafficQuota(), TrafficQuotaModel{});
    // Signing out adds two more changes, again one for the flag and one for the quota, to the two
    // from signing in.
    EXPECT_EQ(changes, 4);
}

} // namespace
