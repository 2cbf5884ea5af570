/*
 * Runs a UserStore against mocked repositories, a hand-driven clock and frame scheduler, and a
 * router on the desktop route table, and checks what a page would see: fields, flags, lists,
 * dialogs, snack bars and routes. A typical test scripts the repository replies, starts a store
 * task wrapped in Started, then moves time with timers.advance or finishes a held request through
 * its Completion. Between those steps it checks the state in mid-flight, so the order of the lines
 * is part of what is tested. The fixture builds the store on first use, which lets a test sign in
 * or script replies before the store exists.
 */
#include "tavix_app/app/logic/user_store.h"

#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/mock_user_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/account_replies.h"
#include "tavix_app/testing/fake_account_notifications.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_request_failure_handler.h"
#include "tavix_app/testing/fake_vpn_control.h"
#include "tavix_app/testing/main_service_harness.h"
#include "tavix_app/testing/recording_event_sink.h"
#include "tavix_app/testing/user_service_harness.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tavix;
using namespace std::chrono_literals;
using tavix::testing::account;
using tavix::testing::awaitReply;
using tavix::testing::FakeAccountNotifications;
using tavix::testing::refusal;
using tavix::testing::FakeFrameScheduler;
using tavix::testing::FakeRequestFailureHandler;
using tavix::testing::FakeTimerService;
using tavix::testing::FakeVpnControl;
using tavix::testing::MainServiceHarness;
using tavix::testing::MockAuthRepository;
using tavix::testing::MockUserRepository;
using tavix::testing::pageOf;
using tavix::testing::Pending;
using tavix::testing::RecordingEventSink;
using tavix::testing::ReturnTask;
using tavix::testing::Started;
using ::testing::_;
using ::testing::NiceMock;

namespace {

using Field = UserStore::Field;
using TicketPage = Either<PaginationModel<TicketModel>>;

// Sets only the id and a name made from it; the other fields keep their defaults. Tests tell
// tickets apart by id, and id 0 stands for no ticket.
TicketModel ticket(qint64 id)
{
    TicketModel model;
    model.id = id;
    model.name = QStringLiteral("ticket %1").arg(id);
    return model;
}

// Owns the store and everything it points to. Members are built in declaration order and destroyed
// in reverse, so moving a field can leave another one with a reference to something that does not
// exist yet or is already gone.
class UserStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts returned by en() come from this load, so it has to run before a test compares
        // a dialog or snack bar text.
        LocalizationScope::instance().load(QLocale(QStringLiteral("en")));
        host.setProperty("ready", true);
        navigation.attachOverlayHost(&host);
        navigation.setRouter(&router);
        // A known starting page, so that a later move to the sign-in page, or the lack of one,
        // shows up in router.location().
        router.go(QStringLiteral("/home"));
        // Default replies that finish at once. A later ON_CALL or EXPECT_CALL in a test takes
        // precedence over them. The sizes matter: tests expect 3 tickets after sign-in and 2
        // messages after opening a chat unless they script something else.
        ON_CALL(*user, fetchCouponsList(_))
            .WillByDefault(ReturnTask(Either<PaginationModel<CouponModel>>(pageOf<CouponModel>(2))));
        ON_CALL(*user, fetchTickets(_)).WillByDefault(ReturnTask(TicketPage(pageOf<TicketModel>(3))));
        ON_CALL(*user, fetchTicketMessages(_))
            .WillByDefault(ReturnTask(Either<PaginationModel<MessageModel>>(pageOf<MessageModel>(2))));
    }

    void TearDown() override { LocalizationScope::instance().reset(); }

    // Creates the store on the first call and returns the same one afterwards. The address counts
    // only on the creating call; later calls ignore it, so a test that wants another address must
    // call releaseStore() first.
    UserStore& store(const QString& emailAfterRegistration = {})
    {
        if (!m_store) {
            // The store receives plain pointers to fixture members, so it must be destroyed before
            // they are.
            m_store = std::make_unique<UserStore>(
                UserStore::Collaborators{&service, &vpn, &main.service, &navigation, &timers, &frames},
                emailAfterRegistration);
        }
        return *m_store;
    }
    // References obtained from store() are dangling after this; the next store() call builds a new
    // object.
    void releaseStore() { m_store.reset(); }

    // Waits for the service's start-up to finish. With the harness's own replies the session
    // belongs to the account with id 1, which the password tests rely on.
    void signIn() { tavix::testing::await(service.init()); }

    // The last entry in the list counts as the top dialog. Returns null when no dialog is open,
    // and also when the entry is not a DialogSession, so callers assert on it before using it.
    DialogSession* topDialog() const
    {
        const QVariantList dialogs = navigation.dialogs();
        return dialogs.isEmpty() ? nullptr : qobject_cast<DialogSession*>(dialogs.last().value<QObject*>());
    }

    // Dereferences the current localization, so it is valid only between the load in SetUp and the
    // reset in TearDown.
    const AppLocalizations& en() const { return *AppLocalizations::of(); }

    FakeTimerService timers;
    FakeFrameScheduler frames;
    Router router{desktopRouteTable({})};
    // Declared after timers and frames because it takes both, and before the user harness, which
    // takes navigation in turn.
    NavigationService navigation{timers, &frames};
    QObject host;
    tavix::testing::UserServiceHarness users{navigation, timers};
    // These references are shortcuts into the harness, so scripting *user here changes what the
    // service receives. They must stay below users, which has to be built first.
    std::shared_ptr<NiceMock<MockAuthRepository>>& auth = users.auth;
    std::shared_ptr<NiceMock<MockUserRepository>>& user = users.user;
    FakeRequestFailureHandler& requests = users.requests;
    FakeAccountNotifications& notifications = users.notifications;
    RecordingEventSink& events = users.events;
    UserService& service = users.service;
    FakeVpnControl& vpn = users.vpn;
    MainServiceHarness main{timers};

private:
    // Declared last and therefore destroyed first, while the collaborators it points to still
    // exist.
    std::unique_ptr<UserStore> m_store;
};

// The list getters must return the service's own model objects, not copies, so the comparisons are
// on pointers. The current user, in contrast, is read as a map of values.
TEST_F(UserStoreTest, ReadsTheServiceAndHandsOutItsLists)
{
    signIn();
    // Created after sign-in, so it counts only the change made by the second fetch. Its name hides
    // the fixture's user mock, which is why the mock is reached through this-> below.
    QSignalSpy user(&store(), &UserStore::currentUserChanged);

    EXPECT_EQ(store().couponsList(), service.couponsModel());
    EXPECT_EQ(store().inviteUsers(), service.inviteUsersModel());
    EXPECT_EQ(store().ticketsList(), service.ticketsModel());
    EXPECT_EQ(store().messageTicketList(), service.messagesModel());
    EXPECT_EQ(store().currentUser().value(QStringLiteral("id")).toLongLong(), 1);
    EXPECT_EQ(store().ticketsList()->count(), 3);

    ON_CALL(*this->user, fetchUser()).WillByDefault(ReturnTask(Either<UserDetailModel>(account(5))));
    tavix::testing::await(service.fetchUser());
    EXPECT_EQ(user.count(), 1);
    EXPECT_EQ(store().currentUser().value(QStringLiteral("id")).toLongLong(), 5);
}

// Signs out while a ticket request of the first account is still open, lets that reply arrive
// late, then signs in as account 2. The recorded values show every state a bound page would have
// passed through.
TEST_F(UserStoreTest, SecondAccountNeverSeesTheFirstOnesData)
{
    signIn();
    QList<qint64> seenUsers;
    QList<int> seenTickets;
    // Reads the value inside the signal handler, so a short-lived wrong state would be recorded
    // even if it were corrected later.
    QObject::connect(&store(), &UserStore::currentUserChanged,
                     [&]() { seenUsers << store().currentUser().value(QStringLiteral("id")).toLongLong(); });
    QObject::connect(store().ticketsList(), &EntityListModel::countChanged,
                     [&]() { seenTickets << store().ticketsList()->count(); });
    Completion<TicketPage> lateTickets;
    // The first request is held open. Later ones return a single ticket with id 50, so the new
    // account's list differs from the first account's in both size and id.
    EXPECT_CALL(*user, fetchTickets(_))
        .WillOnce(Pending(lateTickets))
        .WillRepeatedly(ReturnTask(TicketPage(pageOf<TicketModel>(1, 0, 50))));
    Started<> refresh(store().refreshTicketsTask());
    // Lets the refresh get past its timed wait, so its request is outstanding when the logout
    // starts.
    timers.advance(1s);

    Started<> logout(store().logoutTask());
    ASSERT_TRUE(logout.done());
    EXPECT_EQ(router.location(), QStringLiteral("/auth"));
    lateTickets.complete(TicketPage(pageOf<TicketModel>(9)));  // the first account's, late
    ON_CALL(*user, fetchUser()).WillByDefault(ReturnTask(Either<UserDetailModel>(account(2))));
    signIn();

    // Sign-out publishes an empty user, whose missing id reads as 0, and then account 2 arrives.
    // Id 1 must not appear again.
    EXPECT_EQ(seenUsers, (QList<qint64>{0, 2}));
    // The list goes from 3 to 0 at sign-out and to 1 at the next sign-in. A 9 in this list would
    // mean the late reply had been applied.
    EXPECT_EQ(seenTickets, (QList<int>{0, 1}));
    EXPECT_EQ(store().ticketsList()->get(0).value(QStringLiteral("id")).toLongLong(), 50);
}

// An account reported as inactive opens an error dialog that the user cannot dismiss by clicking
// beside it. Closing it is what signs the user out.
TEST_F(UserStoreTest, InactiveAccountGetsAFixedDialogThatSignsOut)
{
    signIn();
    // Called only to build the store: it must exist before the fetch below in order to react to
    // the change.
    store();
    ON_CALL(*user, fetchUser()).WillByDefault(ReturnTask(Either<UserDetailModel>(account(1, false))));
    tavix::testing::await(service.fetchUser());

    DialogSession* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->component(), NavigationService::errorDialogComponent);
    EXPECT_FALSE(dialog->barrierDismissible());
    EXPECT_EQ(dialog->properties().value(QStringLiteral("title")).toString(), en().userNonActiveTitle());
    // Set before the close, since closing triggers the request. It is verified and cleared
    // afterwards, so the second sign-out further down does not count against the single call
    // allowed here.
    EXPECT_CALL(*auth, requestLogout()).Times(1);
    dialog->close();
    EXPECT_FALSE(service.hasActiveSession());
    EXPECT_EQ(router.location(), QStringLiteral("/auth"));
    ::testing::Mock::VerifyAndClearExpectations(auth.get());

    // Signing out clears the flag too: no dialog for that.
    ON_CALL(*user, fetchUser()).WillByDefault(ReturnTask(Either<UserDetailModel>(account(1))));
    signIn();
    // Makes sure the flag really goes from active to cleared in the next step; otherwise the
    // missing dialog would prove nothing.
    ASSERT_TRUE(store().isUserActive());
    tavix::testing::await(service.logout());
    EXPECT_TRUE(navigation.dialogs().isEmpty());
}

// The dialog waits for a frame instead of opening in the constructor. It appears once: after it is
// closed, another frame brings nothing back, and a store built without an address opens none.
TEST_F(UserStoreTest, RegistrationDialogAfterTheFirstFrame)
{
    store(QStringLiteral("new@example.com"));
    EXPECT_TRUE(navigation.dialogs().isEmpty());
    frames.frame();
    DialogSession* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->properties().value(QStringLiteral("highlightedText")).toString(), QStringLiteral("new@example.com"));
    EXPECT_EQ(dialog->properties().value(QStringLiteral("leadingText")).toString(), en().youAuthorizedLike());
    EXPECT_EQ(dialog->properties().value(QStringLiteral("trailingText")).toString(), en().passwordWasSendOnEmail());
    dialog->close();
    frames.frame();
    EXPECT_TRUE(navigation.dialogs().isEmpty());

    // Needed because store() ignores its argument while a store exists.
    releaseStore();
    store(QString());
    frames.frame();
    EXPECT_TRUE(navigation.dialogs().isEmpty());
}

// Sign-out asks the VPN to disconnect only when it is fully connected; a tunnel still connecting
// gets no such call. If the server does not confirm the sign-out, both the page and the sidebar
// block stay as they were.
TEST_F(UserStoreTest, SignOutDisconnectsOnlyAConnectedVpnAndStaysOnFailure)
{
    struct Case {
        const char* name;
        VPNStatus status;
        bool signedOut;
        int disconnects;
        const char* location;
    };
    const Case cases[] = {
        {"connected", VPNStatus::connected, true, 1, "/auth"},
        {"connecting", VPNStatus::connecting, true, 0, "/auth"},
        {"sign-out refused", VPNStatus::disconnected, false, 0, "/home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, and a successful row ends on the sign-in page, so the route,
        // the sidebar block and the call counter are set again for each row.
        router.go(QStringLiteral("/home"));
        // A block other than home, so that the reset to home after a successful sign-out can be
        // seen.
        main.service.setNavigationBlock(SidebarItems::servers, 1);
        vpn.disconnectCalls = 0;
        vpn.setStatus(c.status);
        // The refused row is a successful reply that carries false, not a failure. The store has
        // to look at the value, not just at whether the call succeeded.
        ON_CALL(*auth, requestLogout()).WillByDefault(ReturnTask(Either<bool>(c.signedOut)));

        Started<> logout(store().logoutTask());

        ASSERT_TRUE(logout.done());
        EXPECT_EQ(vpn.disconnectCalls, c.disconnects);
        EXPECT_EQ(router.location(), QLatin1String(c.location));
        EXPECT_EQ(main.service.navigationOpenBlock(), c.signedOut ? SidebarItems::home : SidebarItems::servers);
    }
}

// The old password may be left blank, and the request is still sent. Validation covers the new
// password and its confirmation, and puts the same error key on both fields.
TEST_F(UserStoreTest, PasswordChangeChecksTheNewPasswordOnly)
{
    struct Case {
        const char* name;
        QString newPassword;
        QString confirmation;
        const char* error;
    };
    // The rows also fix the order of the checks. In the last one the new password has 1 character,
    // yet the result is the mismatch error, so comparison comes before length; likewise an empty
    // pair reports emptyField rather than a length error. The accepted row comes first, and its
    // snack bar is checked after the loop, so the rejected rows must not replace it.
    const Case cases[] = {
        {"8 characters, no current password", QStringLiteral("12345678"), QStringLiteral("12345678"), ""},
        {"7 characters", QStringLiteral("1234567"), QStringLiteral("1234567"), "passwordError"},
        {"empty", QString(), QString(), "emptyField"},
        {"different", QStringLiteral("1"), QStringLiteral("12345678"), "passwordsNotEquals"},
    };
    signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool valid = QLatin1String(c.error).isEmpty();
        ON_CALL(*user, changePassword(_, _, _)).WillByDefault(ReturnTask(Either<bool>(true)));
        // The arguments are the user id, the new password and the old one. An invalid row expects
        // no call, so validation has to stop the change before any request is made.
        EXPECT_CALL(*user, changePassword(1, c.newPassword, QString())).Times(valid ? 1 : 0);
        store().handleFieldChange(Field::newPassword, c.newPassword);
        store().handleFieldChange(Field::confirmNewPassword, c.confirmation);

        Started<> change(store().recoveryPasswordTask());

        ASSERT_TRUE(change.done());
        EXPECT_EQ(store().newPasswordError(), QLatin1String(c.error));
        EXPECT_EQ(store().confirmNewPasswordError(), QLatin1String(c.error));
        ::testing::Mock::VerifyAndClearExpectations(user.get());
    }
    // The accepted change emptied the fields and said so.
    EXPECT_EQ(navigation.snackBarMessage(), en().passwordChanged());
    EXPECT_FALSE(navigation.snackBarIsError());
}

// Known error codes get their own text and an unmapped code falls back to the general one. The
// typed passwords stay, so the user can correct them without starting over.
TEST_F(UserStoreTest, RefusedPasswordChangeNamesTheCauseAndKeepsTheFields)
{
    struct Case {
        const char* code;
        QString text;
    };
    const Case cases[] = {
        {"error.wrong_auth", en().errorOldpassword()},
        {"error.bad_password", en().badPassword()},
        {"error.not_mapped", en().passwordChangeError()},
    };
    signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ON_CALL(*user, changePassword(_, _, _))
            .WillByDefault(ReturnTask(Either<bool>(failure(refusal(QLatin1String(c.code))))));
        store().handleFieldChange(Field::oldPassword, QStringLiteral("old-password"));
        store().handleFieldChange(Field::newPassword, QStringLiteral("new-password"));
        store().handleFieldChange(Field::confirmNewPassword, QStringLiteral("new-password"));

        Started<> change(store().recoveryPasswordTask());

        ASSERT_TRUE(change.done());
        // Each row expects a different text, so a message left over from the previous row cannot
        // pass.
        EXPECT_EQ(navigation.snackBarMessage(), c.text);
        EXPECT_TRUE(navigation.snackBarIsError());
        EXPECT_EQ(store().oldPasswordText(), QStringLiteral("old-password"));
        EXPECT_EQ(store().newPasswordText(), QStringLiteral("new-password"));
    }
}

// While the first change waits for its reply, a second one finishes at once without a request. The
// running flag is cleared and the fields are emptied only after the reply.
TEST_F(UserStoreTest, SecondPasswordChangeWhileOneRunsIsDropped)
{
    signIn();
    Completion<Either<bool>> reply;
    // WillOnce allows a single call, so a second request would fail the test even if its result
    // were ignored.
    EXPECT_CALL(*user, changePassword(1, QStringLiteral("new-password"), QStringLiteral("old-password")))
        .WillOnce(Pending(reply));
    store().handleFieldChange(Field::oldPassword, QStringLiteral("old-password"));
    store().handleFieldChange(Field::newPassword, QStringLiteral("new-password"));
    store().handleFieldChange(Field::confirmNewPassword, QStringLiteral("new-password"));

    Started<> first(store().recoveryPasswordTask());
    EXPECT_TRUE(store().isChangingPassword());
    Started<> second(store().recoveryPasswordTask());
    EXPECT_TRUE(second.done());  // dropped, no second request

    reply.complete(Either<bool>(true));
    ASSERT_TRUE(first.done());
    EXPECT_FALSE(store().isChangingPassword());
    EXPECT_EQ(store().newPasswordText(), QString());
    EXPECT_EQ(navigation.snackBarMessage(), en().passwordChanged());
}

// Opening the page through the store and then popping its route is enough to clear the three
// fields; no change has to be submitted.
TEST_F(UserStoreTest, LeavingThePasswordPageEmptiesItsFields)
{
    store().openRecoveryView();
    EXPECT_EQ(router.location(), QStringLiteral("/recovery_password"));
    store().handleFieldChange(Field::oldPassword, QStringLiteral("a"));
    store().handleFieldChange(Field::newPassword, QStringLiteral("b"));
    store().handleFieldChange(Field::confirmNewPassword, QStringLiteral("c"));
    navigation.pop();
    EXPECT_EQ(store().oldPasswordText(), QString());
    EXPECT_EQ(store().newPasswordText(), QString());
    EXPECT_EQ(store().confirmNewPasswordText(), QString());
}

// Each keystroke restarts a one-second wait, and only the last search reaches the repository. The
// refresh flag is on during the whole wait, not just during the request.
TEST_F(UserStoreTest, SearchLoadsOnceASecondAfterTheLastChange)
{
    QList<QString> filters;
    EXPECT_CALL(*user, fetchTickets(_)).WillRepeatedly([&](QueryMap query) {
        filters << query.value(QStringLiteral("where")).toString();
        return tavix::testing::readyTask(TicketPage(pageOf<TicketModel>(1)));
    });
    // Holds the three tasks until the test ends, so that the replaced searches overlap with the
    // last one.
    QList<Started<>> searches;
    for (const QString& text : {QStringLiteral("v"), QStringLiteral("vp"), QStringLiteral("vpn")}) {
        store().handleFieldChange(Field::searchTicket, text);
        searches.emplace_back(store().handleTaskSearchTask(text));
        // The letters come at 0, 300 and 600 ms, and the loop ends at 900 ms. Another 699 ms gives
        // 1599, one short of 600 + 1000, so nothing may be sent until the last millisecond.
        timers.advance(300ms);
    }
    EXPECT_TRUE(store().isRefreshTickets());
    timers.advance(699ms);  // 999 ms after the last letter
    EXPECT_TRUE(filters.isEmpty());
    EXPECT_TRUE(store().isRefreshTickets());
    timers.advance(1ms);
    // One entry means the searches for "v" and "vp" were dropped. The filter is a JSON object
    // whose value holds quotes of its own, hence the escapes, and the text sits between percent
    // signs to match anywhere in the name.
    EXPECT_EQ(filters, (QList<QString>{QStringLiteral(R"j({"name":"ilike(\"%vpn%\")"})j")}));
    EXPECT_FALSE(store().isRefreshTickets());
}

// The flag follows the reply, not the timer: it is still on after the full second because the
// request is held open.
TEST_F(UserStoreTest, RefreshFlagStaysUntilTheListLoaded)
{
    Completion<TicketPage> reply;
    EXPECT_CALL(*user, fetchTickets(_)).WillOnce(Pending(reply));
    Started<> refresh(store().refreshTicketsTask());
    EXPECT_TRUE(store().isRefreshTickets());
    timers.advance(1s);
    EXPECT_TRUE(store().isRefreshTickets());
    reply.complete(TicketPage(pageOf<TicketModel>(2)));
    EXPECT_FALSE(store().isRefreshTickets());
    EXPECT_EQ(store().ticketsList()->count(), 2);

    // A store released while its search waits sends nothing.
    EXPECT_CALL(*user, fetchTickets(_)).Times(0);
    Started<> search(store().handleTaskSearchTask(QString()));
    // Destroys the store during the one-second wait. The task must still finish, without sending a
    // request or touching the destroyed store.
    releaseStore();
    timers.advance(2s);
    EXPECT_TRUE(search.done());
}

// The details are fetched first, then the chat page opens, and the messages load behind it.
// Leaving the page drops both the selection and the unsent text.
TEST_F(UserStoreTest, OpeningATicketLoadsItsChatAndClosingForgetsIt)
{
    EXPECT_CALL(*user, fetchTicketDetail(7)).WillOnce(ReturnTask(Either<TicketModel>(ticket(7))));
    Started<> open(store().openDetailsTicketTask(ticket(7)));
    EXPECT_EQ(router.location(), QStringLiteral("/ticket_chat"));
    EXPECT_EQ(store().selectedTicket().id, 7);
    // No time has passed yet, so the page is already open while its messages are still loading.
    EXPECT_TRUE(store().isLoadingMessagesTicket());
    timers.advance(1s);
    ASSERT_TRUE(open.done());
    EXPECT_FALSE(store().isLoadingMessagesTicket());
    EXPECT_EQ(store().messageTicketList()->count(), 2);

    store().handleFieldChange(Field::message, QStringLiteral("unsent"));
    navigation.pop();
    EXPECT_EQ(store().selectedTicket().id, 0);
    EXPECT_EQ(store().messageText(), QString());
}

TEST_F(UserStoreTest, SecondTapWhileATicketOpensIsDropped)
{
    // Puts the list page beneath the chat, so the pop further down can tell one pushed chat from
    // two.
    router.push(QStringLiteral("/support"));
    Completion<Either<TicketModel>> details;
    EXPECT_CALL(*user, fetchTicketDetail(_)).WillOnce(Pending(details));
    Started<> first(store().openDetailsTicketTask(ticket(7)));
    // Asks for a different ticket on purpose: if it were not dropped, it could replace ticket 7 as
    // the selection.
    Started<> second(store().openDetailsTicketTask(ticket(8)));
    EXPECT_TRUE(second.done());
    details.complete(Either<TicketModel>(ticket(7)));
    timers.advance(1s);
    ASSERT_TRUE(first.done());
    EXPECT_EQ(store().selectedTicket().id, 7);

    // One chat on the stack: its pop is back on the list, and the next tap opens again.
    navigation.pop();
    EXPECT_EQ(router.location(), QStringLiteral("/support"));
    // Google Mock tries the newest matching expectation first, so this one takes the call although
    // the used-up one above also matches id 8.
    EXPECT_CALL(*user, fetchTicketDetail(8)).WillOnce(ReturnTask(Either<TicketModel>(ticket(8))));
    Started<> again(store().openDetailsTicketTask(ticket(8)));
    EXPECT_EQ(router.location(), QStringLiteral("/ticket_chat"));
    EXPECT_EQ(store().selectedTicket().id, 8);
    timers.advance(1s);
}

// One message list serves every chat, so opening a different ticket has to empty it at once.
// Reopening the same ticket keeps the rows, which avoids a blank page during the reload.
TEST_F(UserStoreTest, AnotherTicketsChatNeverShowsThePreviousMessages)
{
    ON_CALL(*user, fetchTicketDetail(_)).WillByDefault([](qint64 id) {
        return tavix::testing::readyTask(Either<TicketModel>(ticket(id)));
    });
    Started<> openA(store().openDetailsTicketTask(ticket(1)));
    timers.advance(1s);
    ASSERT_EQ(store().messageTicketList()->count(), 2);
    navigation.pop();

    // Reopening the same ticket keeps its messages while they reload.
    Started<> reopenA(store().openDetailsTicketTask(ticket(1)));
    EXPECT_EQ(store().messageTicketList()->count(), 2);
    timers.advance(1s);
    navigation.pop();

    // The load for ticket 2 fails, so no new page comes to overwrite old rows. The count can be 0
    // only because opening the ticket cleared the list.
    EXPECT_CALL(*user, fetchTicketMessages(_))
        .WillOnce(ReturnTask(Either<PaginationModel<MessageModel>>(failure(refusal(QStringLiteral("error.x"))))));
    Started<> openB(store().openDetailsTicketTask(ticket(2)));
    EXPECT_EQ(store().messageTicketList()->count(), 0);
    timers.advance(1s);
    ASSERT_TRUE(openB.done());
    EXPECT_FALSE(store().isLoadingMessagesTicket());
    EXPECT_EQ(store().messageTicketList()->count(), 0);
}

// The input is emptied when the message is accepted, before the reload. Emptying it after the
// reload would delete what the user typed in between.
TEST_F(UserStoreTest, TextTypedWhileTheSentMessageReloadsIsKept)
{
    ON_CALL(*user, fetchTicketDetail(_)).WillByDefault(ReturnTask(Either<TicketModel>(ticket(7))));
    Started<> open(store().openDetailsTicketTask(ticket(7)));
    timers.advance(1s);
    QSignalSpy scroll(&store(), &UserStore::scrollChatToTop);
    ON_CALL(*user, createMessageTicket(_)).WillByDefault(ReturnTask(Either<bool>(true)));
    store().handleFieldChange(Field::message, QStringLiteral("first"));
    Started<> send(store().sendMessageTask());
    // The send reply came at once and the clock has not moved, so this text arrives while the
    // reload is still waiting.
    store().handleFieldChange(Field::message, QStringLiteral("second, typed meanwhile"));
    timers.advance(1s);
    ASSERT_TRUE(send.done());
    EXPECT_EQ(store().messageText(), QStringLiteral("second, typed meanwhile"));
    EXPECT_EQ(scroll.count(), 1);
}

// The chat opens only with usable details. A refusal shows a snack bar, while a reply holding a
// ticket with default fields is dropped silently; in both cases the list page stays and no
// messages are requested.
TEST_F(UserStoreTest, TicketDetailsThatFailKeepTheList)
{
    router.push(QStringLiteral("/support"));
    struct Case {
        const char* name;
        Either<TicketModel> reply;
        // No value means that no snack bar may be shown.
        std::optional<QString> snackBar;
    };
    const Case cases[] = {
        {"refused", failure(refusal(QStringLiteral("error.not_mapped"))), en().ticketDetailsLoadFailed()},
        {"empty ticket", Either<TicketModel>(TicketModel{}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the message of the previous row; the silent row would otherwise find it still
        // visible.
        navigation.hideSnackBar();
        EXPECT_CALL(*user, fetchTicketDetail(3)).WillOnce(ReturnTask(c.reply));
        EXPECT_CALL(*user, fetchTicketMessages(_)).Times(0);
        Started<> open(store().openDetailsTicketTask(ticket(3)));
        ASSERT_TRUE(open.done());
        EXPECT_EQ(router.location(), QStringLiteral("/support"));
        EXPECT_EQ(navigation.snackBarVisible(), c.snackBar.has_value());
        EXPECT_EQ(navigation.snackBarMessage(), c.snackBar.value_or(QString()));
    }
}

// An accepted message empties the input, reloads the chat without the loading flag and scrolls
// once. A refused one keeps the text for another try and neither reloads nor scrolls.
TEST_F(UserStoreTest, SentMessageEmptiesTheInputReloadsQuietlyAndScrolls)
{
    ON_CALL(*user, fetchTicketDetail(_)).WillByDefault(ReturnTask(Either<TicketModel>(ticket(7))));
    Started<> open(store().openDetailsTicketTask(ticket(7)));
    timers.advance(1s);
    QSignalSpy scroll(&store(), &UserStore::scrollChatToTop);
    // Created after the chat has finished opening, so the flag changes made by opening it are not
    // counted.
    QSignalSpy loading(&store(), &UserStore::isLoadingMessagesTicketChanged);
    BodyMap sentBody;
    EXPECT_CALL(*user, createMessageTicket(_))
        .WillOnce([&](BodyMap body) {
            sentBody = body;
            return tavix::testing::readyTask(Either<bool>(true));
        })
        .WillOnce(ReturnTask(Either<bool>(failure(refusal(QStringLiteral("error.not_mapped"))))));
    // One reload is allowed for two sends, so the refused one must not cause another. Its 3
    // messages differ from the 2 loaded on opening, which shows that the list was replaced.
    EXPECT_CALL(*user, fetchTicketMessages(_))
        .WillOnce(ReturnTask(Either<PaginationModel<MessageModel>>(pageOf<MessageModel>(3))));
    store().handleFieldChange(Field::message, QStringLiteral("hello"));

    Started<> send(store().sendMessageTask());
    // The server has already accepted the message, but the flag stays on until the reload is
    // finished.
    EXPECT_TRUE(store().isSendingMessage());
    timers.advance(1s);
    ASSERT_TRUE(send.done());
    EXPECT_EQ(sentBody, (BodyMap{{QStringLiteral("text"), QStringLiteral("hello")}, {QStringLiteral("ticket_id"), 7}}));
    EXPECT_FALSE(store().isSendingMessage());
    EXPECT_EQ(store().messageText(), QString());
    EXPECT_EQ(store().selectedTicket().id, 7);
    EXPECT_EQ(store().messageTicketList()->count(), 3);
    EXPECT_EQ(loading.count(), 0);
    EXPECT_EQ(scroll.count(), 1);

    store().handleFieldChange(Field::message, QStringLiteral("again"));
    Started<> refused(store().sendMessageTask());
    ASSERT_TRUE(refused.done());
    EXPECT_EQ(navigation.snackBarMessage(), en().errorSendMessage());
    EXPECT_EQ(store().messageText(), QStringLiteral("again"));
    EXPECT_EQ(scroll.count(), 1);
}

// A message is sent in chat 1, the user moves to chat 2, and only then does the reply come. It
// must not reload the list, change the selection or empty the input, because all three now belong
// to chat 2.
TEST_F(UserStoreTest, MessageSentInAChatLeftSinceNeverShowsInTheNextOne)
{
    ON_CALL(*user, fetchTicketDetail(_)).WillByDefault([](qint64 id) {
        return tavix::testing::readyTask(Either<TicketModel>(ticket(id)));
    });
    Started<> openA(store().openDetailsTicketTask(ticket(1)));
    timers.advance(1s);
    Completion<Either<bool>> slowSend;
    EXPECT_CALL(*user, createMessageTicket(_)).WillOnce(Pending(slowSend));
    store().handleFieldChange(Field::message, QStringLiteral("for A"));
    Started<> send(store().sendMessageTask());

    navigation.pop();
    // Allows one load, the one for chat 2; a reload caused by the late reply would be a second
    // call and fail. The ids start at 200, so the rows can be recognized as this chat's.
    EXPECT_CALL(*user, fetchTicketMessages(_))
        .WillOnce(ReturnTask(Either<PaginationModel<MessageModel>>(pageOf<MessageModel>(5, 0, 200))));
    Started<> openB(store().openDetailsTicketTask(ticket(2)));
    timers.advance(1s);
    store().handleFieldChange(Field::message, QStringLiteral("typing for B"));
    slowSend.complete(Either<bool>(true));
    // Gives a reload wrongly started by the late reply time to run and be noticed.
    timers.advance(1s);

    ASSERT_TRUE(send.done());
    EXPECT_EQ(store().selectedTicket().id, 2);
    EXPECT_EQ(store().messageTicketList()->count(), 5);
    EXPECT_EQ(store().messageTicketList()->get(0).value(QStringLiteral("id")).toLongLong(), 200);
    EXPECT_EQ(store().messageText(), QStringLiteral("typing for B"));
}

// Leaving the form restores the default priority and department as well as the texts. The test
// picks values other than the defaults so that the reset is visible.
TEST_F(UserStoreTest, NewTicketFormStartsAndEndsEmpty)
{
    store().openCreateTicket();
    EXPECT_EQ(router.location(), QStringLiteral("/create_ticket"));
    EXPECT_EQ(store().selectedPriority(), PriorityFeedback::low);
    EXPECT_EQ(store().selectedDepartment(), SupportDepartmentType::support);
    store().changeSelectedPriority(PriorityFeedback::critical);
    store().changeSelectedDepartment(SupportDepartmentType::refund);
    store().handleFieldChange(Field::ticketSubject, QStringLiteral("subject"));
    store().handleFieldChange(Field::message, QStringLiteral("text"));
    navigation.pop();
    EXPECT_EQ(store().selectedPriority(), PriorityFeedback::low);
    EXPECT_EQ(store().selectedDepartment(), SupportDepartmentType::support);
    EXPECT_EQ(store().ticketSubjectText(), QString());
    EXPECT_EQ(store().messageText(), QString());
}

// A created ticket closes the form, runs the callback once and reloads the list without the search
// filter, since the new ticket might not match the old search text.
TEST_F(UserStoreTest, CreatedTicketClosesTheFormAndReloadsTheWholeList)
{
    router.push(QStringLiteral("/support"));
    // Leaves a search text behind, so the missing filter in the reload query means that it was
    // dropped, not that there was none.
    store().handleFieldChange(Field::searchTicket, QStringLiteral("vpn"));
    store().openCreateTicket();
    store().changeSelectedPriority(PriorityFeedback::high);
    store().handleFieldChange(Field::ticketSubject, QStringLiteral("No connection"));
    store().handleFieldChange(Field::message, QStringLiteral("Details"));
    Completion<Either<bool>> created;
    BodyMap sentBody;
    // Keeps the body for the later check and holds the reply open, so the second submit arrives
    // while the first is still running.
    EXPECT_CALL(*user, createTicket(_)).WillOnce([&](BodyMap body) {
        sentBody = body;
        return awaitReply(created);
    });
    QList<QueryMap> queries;
    EXPECT_CALL(*user, fetchTickets(_)).WillOnce([&](QueryMap query) {
        queries << query;
        return tavix::testing::readyTask(TicketPage(pageOf<TicketModel>(4)));
    });
    int onCreated = 0;

    Started<> create(store().createTicketTask([&]() { ++onCreated; }));
    Started<> second(store().createTicketTask([&]() { ++onCreated; }));
    EXPECT_TRUE(second.done());
    EXPECT_TRUE(store().isCreatingTicket());
    created.complete(Either<bool>(true));

    ASSERT_TRUE(create.done());
    // The priority was changed to high, sent as 3; the department was left at its default,
    // support, sent as 1.
    EXPECT_EQ(sentBody, (BodyMap{{QStringLiteral("name"), QStringLiteral("No connection")},
                                 {QStringLiteral("text"), QStringLiteral("Details")},
                                 {QStringLiteral("priority"), 3},
                                 {QStringLiteral("department"), 1}}));
    // Stops the test here if there was no reload, since the next line reads the first entry.
    ASSERT_EQ(queries.size(), 1);
    EXPECT_FALSE(queries[0].contains(QStringLiteral("where")));
    // The dropped submit must not run its callback either, so the count is 1 and not 2.
    EXPECT_EQ(onCreated, 1);
    EXPECT_FALSE(store().isCreatingTicket());
    EXPECT_EQ(router.location(), QStringLiteral("/support"));
    EXPECT_EQ(store().ticketSubjectText(), QString());
}

// No coupon text is entered, and the request is still sent. A refusal with an unmapped code ends
// in the general coupon error text.
TEST_F(UserStoreTest, CouponFailureShowsItsText)
{
    signIn();
    EXPECT_CALL(*user, setCoupon(_)).WillOnce(ReturnTask(Either<bool>(failure(refusal(QStringLiteral("error.x"))))));
    Started<> coupon(store().setCouponTask());
    ASSERT_TRUE(coupon.done());
    EXPECT_EQ(navigation.snackBarMessage(), en().couponError());
}

}  // namespace
