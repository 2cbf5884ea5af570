// Sign-in and the signed-in account against the stand-in service as a child process on loopback
// HTTPS: the repositories of the data package's registration, the real request handler and
// navigation, virtual time for the stores' delays.
#include "tavix_app/app/error_handling/network_request_handler.h"
#include "tavix_app/app/logic/auth_service.h"
#include "tavix_app/app/logic/auth_store.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/app/logic/user_store.h"

#include "domain/src/repositories/auth_repository.h"
#include "domain/src/repositories/user_repository.h"
#include "tavix_app/testing/fake_vpn_control.h"
#include "tavix_app/testing/main_service_harness.h"
#include "tavix_app/testing/shell_standin_test.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tavix;
using tavix::testing::Started;

namespace {

// The credentials come from build definitions and must be string literals there, because
// QStringLiteral accepts nothing else. The tests below count on this account starting with three
// tickets.
const QString demoUser = QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME);
const QString demoPassword = QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD);
// Shared by the accounts that the tests create through addUsers, by the registration attempts and
// by the matching signIn calls.
const QString otherPassword = QStringLiteral("other-pass-2026");

class AccountStandin : public tavix::testing::ShellStandinTest {
public:
    void SetUp() override
    {
        // A skip inside the base SetUp only returns from that function, so it has to be checked
        // here. Going on would ask the locator for repositories in a harness that was not set up.
        ShellStandinTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        // Starts on the sign-in page, so a refused sign-in can be told from an accepted one by the
        // location alone.
        router.go(QStringLiteral("/auth"));
        auth = locator.get<AuthRepository>();
        user = locator.get<UserRepository>();
        // The handler and the user service need each other. The handler is built first, and its
        // last callback captures this and reads userService only when it is called, so the pointer
        // may still be empty here.
        handler = std::make_unique<NetworkRequestHandler>(NetworkRequestHandler::Collaborators{
            &navigation, []() { return false; }, [this]() { return userService->forceReauth(); }});
        authService = std::make_unique<AuthService>(auth, notifications, events);
        // Takes the handler by dereferencing it, so the handler must already exist at this point.
        userService = std::make_unique<UserService>(auth, user, *handler, notifications, events, navigation, *timers);
        main = std::make_unique<tavix::testing::MainServiceHarness>(*timers);
        authStore = std::make_unique<AuthStore>(*authService, main->service, navigation, *timers, AppLocalizations::of());
    }

    // Tears down from the users to what they use: the stores hold the services, and the user
    // service holds the handler plus the navigation and timers of the base. All three must go
    // before the base TearDown. Resetting an empty pointer does nothing, so tests that never
    // opened the main shell, or were skipped, pass through here as well.
    void TearDown() override
    {
        userStore.reset();
        authStore.reset();
        userService.reset();
        ShellStandinTest::TearDown();
    }

    // Signs in the way the page does: the fields go into the store first, because the login task
    // takes no arguments and works from what the store holds. The task has been settled on return,
    // so callers can check location, events and notices straight away.
    void signIn(const QString& username, const QString& password)
    {
        authStore->handleFieldChange(AuthStore::Field::email, username);
        authStore->handleFieldChange(AuthStore::Field::password, password);
        settle(authStore->validateLoginRequestTask());
    }

    // What the main shell does on its first page: its store, then the account's data.
    UserStore& openMainShell()
    {
        // Replaces any earlier store, so a reference returned before becomes invalid. The store is
        // built ahead of init and is therefore already in place when the account data arrives.
        userStore = std::make_unique<UserStore>(
            UserStore::Collaborators{userService.get(), &vpn, &main->service, &navigation, timers.get(), &frames},
            QString());
        settle(userService->init());
        return *userStore;
    }

    // Creates an account through the control endpoint, which answers 201 on success. A failed
    // ASSERT leaves only this helper, and the calling test carries on.
    void addUsers(const QJsonObject& body)
    {
        ASSERT_EQ(service->call("POST", QStringLiteral("/control/users"), body).status, 201);
    }

    // Keeps the order of emission and drops events of other kinds, so tests can compare the whole
    // sequence. Clearing events.events beforehand limits the result to one phase of a test.
    QList<AuthEventType> authEvents() const
    {
        QList<AuthEventType> types;
        for (const auto& event : events.of<AuthAppEvent>()) {
            types << event.type;
        }
        return types;
    }

    // Gives an empty string when no snack bar is visible, so a message left over from a hidden one
    // does not count as shown.
    QString snackBar() const { return navigation.snackBarVisible() ? navigation.snackBarMessage() : QString(); }

    tavix::testing::FakeVpnControl vpn;
    // TearDown resets only the user service and the stores. The remaining pointers go with the
    // fixture in reverse order of declaration, so the main harness and authService go before the
    // handler and the repositories.
    std::shared_ptr<AuthRepository> auth;
    std::shared_ptr<UserRepository> user;
    std::unique_ptr<NetworkRequestHandler> handler;
    std::unique_ptr<AuthService> authService;
    std::unique_ptr<UserService> userService;
    std::unique_ptr<tavix::testing::MainServiceHarness> main;
    std::unique_ptr<AuthStore> authStore;
    std::unique_ptr<UserStore> userStore;
};

TEST_F(AccountStandin, DemoSignInFillsTheAccount)
{
    signIn(demoUser, demoPassword);
    EXPECT_EQ(router.location(), QStringLiteral("/home"));
    // Comparing the full list also rules out extra events, such as a failure before the success.
    EXPECT_EQ(authEvents(), (QList<AuthEventType>{AuthEventType::loginStarted, AuthEventType::login}));

    UserStore& store = openMainShell();
    EXPECT_FALSE(store.isErrorInitUser());
    EXPECT_EQ(store.currentUser().value(QStringLiteral("username")).toString(), demoUser);
    EXPECT_TRUE(store.isUserActive());
    EXPECT_FALSE(store.currentIp().isEmpty());
    // The demo account's starting set. The ticket test builds on it and expects four after
    // creating one.
    EXPECT_EQ(store.ticketsList()->count(), 3);
}

TEST_F(AccountStandin, RefusedAndUnapprovedSignIns)
{
    signIn(demoUser, QStringLiteral("wrong-password"));
    EXPECT_EQ(snackBar(), en().wrongAuth());
    EXPECT_EQ(router.location(), QStringLiteral("/auth"));

    // With approved set to false the right password is still refused, which leads to a dialog
    // instead of the snack bar used for a wrong password.
    addUsers({{QStringLiteral("username"), QStringLiteral("waiting@tavix.test")},
              {QStringLiteral("password"), otherPassword},
              {QStringLiteral("approved"), false}});
    // Drops the events of the first attempt, so the list below covers the second one only.
    events.events.clear();
    signIn(QStringLiteral("waiting@tavix.test"), otherPassword);
    EXPECT_EQ(authEvents(), (QList<AuthEventType>{AuthEventType::loginStarted, AuthEventType::loginFailed}));
    ASSERT_EQ(navigation.dialogs().size(), 1);
    // Dialogs are exposed as variants holding a QObject pointer, so the title is reached through a
    // cast to DialogSession and its property map.
    EXPECT_EQ(qobject_cast<DialogSession*>(navigation.dialogs().first().value<QObject*>())
                  ->properties()
                  .value(QStringLiteral("title"))
                  .toString(),
              en().userNonActiveTitle());
    EXPECT_EQ(router.location(), QStringLiteral("/auth"));
}

TEST_F(AccountStandin, RegistrationWithAnInviteLinkAndWithATakenName)
{
    signIn(demoUser, demoPassword);
    // An invite link belongs to an account, so one has to be signed in first to get it.
    const QString inviteLink = openMainShell().currentUser().value(QStringLiteral("inviteLink")).toString();
    ASSERT_FALSE(inviteLink.isEmpty());

    router.go(QStringLiteral("/registration"));
    // The same form is sent twice, first with a free name and then with the demo account's own
    // name, which is taken.
    for (const QString& name : {QStringLiteral("invited@tavix.test"), demoUser}) {
        SCOPED_TRACE(name.toStdString());
        // Hides any notice from the previous pass, so the snack bar checked after the loop can
        // only come from the second one.
        navigation.hideSnackBar();
        // All four fields are set on every pass, so the second does not depend on what the store
        // kept after the first succeeded.
        authStore->handleFieldChange(AuthStore::Field::email, name);
        authStore->handleFieldChange(AuthStore::Field::password, otherPassword);
        authStore->handleFieldChange(AuthStore::Field::repeatePassword, otherPassword);
        authStore->handleFieldChange(AuthStore::Field::refCode, inviteLink);
        settle(authStore->validateRegistrationRequestTask());
    }
    // The first was accepted (the confirmation notice), the second refused as taken.
    ASSERT_EQ(navigation.dialogs().size(), 1);
    EXPECT_EQ(snackBar(), en().usernameNotUnique());
    // Two recorded requests show that the taken name was refused by the service and not by a check
    // in the store. The first body must carry the invite link exactly as it was typed.
    const QJsonArray sent = service->requests(QStringLiteral("/api/account"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].toObject().value(QStringLiteral("body")).toObject().value(QStringLiteral("invite_link")).toString(),
              inviteLink);
}

TEST_F(AccountStandin, TicketsFromCreationToASupportReply)
{
    signIn(demoUser, demoPassword);
    UserStore& store = openMainShell();
    router.go(QStringLiteral("/support"));

    store.openCreateTicket();
    // The subject contains double quotes, so both creating the ticket and searching for it have to
    // carry them through unharmed.
    store.handleFieldChange(UserStore::Field::ticketSubject, QStringLiteral("Slow \"night\" speed"));
    store.handleFieldChange(UserStore::Field::message, QStringLiteral("Since Monday"));
    settle(store.createTicketTask({}));
    EXPECT_EQ(router.location(), QStringLiteral("/support"));
    ASSERT_EQ(store.ticketsList()->count(), 4);

    // The field change records the text and the task runs the search, so both get the same string.
    store.handleFieldChange(UserStore::Field::searchTicket, QStringLiteral("\"night\""));
    settle(store.handleTaskSearchTask(QStringLiteral("\"night\"")));
    ASSERT_EQ(store.ticketsList()->count(), 1);
    const QVariantMap found = store.ticketsList()->get(0);
    const qint64 id = found.value(QStringLiteral("id")).toLongLong();

    // Only the id is filled in. The same object is used for every opening below, so the change of
    // state to 3 must come from what the store loads.
    TicketModel ticket;
    ticket.id = id;
    settle(store.openDetailsTicketTask(ticket));
    EXPECT_EQ(router.location(), QStringLiteral("/ticket_chat"));
    const int before = store.messageTicketList()->count();
    store.handleFieldChange(UserStore::Field::message, QStringLiteral("Still slow"));
    settle(store.sendMessageTask());
    EXPECT_EQ(store.messageText(), QString());
    EXPECT_EQ(store.messageTicketList()->count(), before + 1);
    // Leaving the chat page clears the selection, which shows as ticket id 0.
    navigation.pop();
    EXPECT_EQ(store.selectedTicket().id, 0);

    // Dividing by 100 accepts any 2xx status.
    ASSERT_EQ(service->call("POST", QStringLiteral("/control/support_reply"),
                            QJsonObject{{QStringLiteral("ticket_id"), id}, {QStringLiteral("text"), QStringLiteral("We are on it")}})
                  .status / 100,
              2);
    settle(store.openDetailsTicketTask(ticket));
    // The user's own message and the support reply make two more than before. The newest message
    // sits at index 0.
    ASSERT_EQ(store.messageTicketList()->count(), before + 2);
    EXPECT_EQ(store.messageTicketList()->get(0).value(QStringLiteral("text")).toString(), QStringLiteral("We are on it"));
    EXPECT_NE(store.selectedTicket().state, 3);

    // A reply that closes the ticket.
    navigation.pop();
    ASSERT_EQ(service->call("POST", QStringLiteral("/control/support_reply"),
                            QJsonObject{{QStringLiteral("ticket_id"), id},
                                        {QStringLiteral("text"), QStringLiteral("Solved")},
                                        {QStringLiteral("state"), 3}})
                  .status / 100,
              2);
    settle(store.openDetailsTicketTask(ticket));
    EXPECT_EQ(store.selectedTicket().state, 3);
    EXPECT_EQ(store.messageTicketList()->count(), before + 3);
}

TEST_F(AccountStandin, CouponsInviteesAndPasswordChange)
{
    const QString inviter = QStringLiteral("inviter@tavix.test");
    addUsers({{QStringLiteral("username"), inviter}, {QStringLiteral("password"), otherPassword}});
    // The count creates thirty invitees under the inviter, which is more than one page of the
    // list.
    addUsers({{QStringLiteral("username"), QStringLiteral("guest@tavix.test")},
              {QStringLiteral("password"), otherPassword},
              {QStringLiteral("inviter"), inviter},
              {QStringLiteral("count"), 30}});
    signIn(inviter, otherPassword);
    UserStore& store = openMainShell();

    const int coupons = store.couponsList()->count();
    settle(store.setCouponTask());
    EXPECT_EQ(store.couponsList()->count(), coupons + 1);

    // True loads from the start and false appends the next page: 25 entries first, then the
    // remaining 5 make 30 and nothing more is left to fetch.
    settle(userService->fetchInviteUsers(true));
    EXPECT_EQ(store.inviteUsers()->count(), 25);
    EXPECT_TRUE(store.hasMoreInviteUsers());
    settle(userService->fetchInviteUsers(false));
    EXPECT_EQ(store.inviteUsers()->count(), 30);
    EXPECT_FALSE(store.hasMoreInviteUsers());
    EXPECT_FALSE(store.hasInviteUsersError());

    store.openRecoveryView();
    // The two new passwords match, so the refusal can only be about the old one. The typed new
    // password stays in the field afterwards, so the user need not enter it again.
    store.handleFieldChange(UserStore::Field::oldPassword, QStringLiteral("not-the-password"));
    store.handleFieldChange(UserStore::Field::newPassword, QStringLiteral("brand-new-pass"));
    store.handleFieldChange(UserStore::Field::confirmNewPassword, QStringLiteral("brand-new-pass"));
    settle(store.recoveryPasswordTask());
    EXPECT_EQ(snackBar(), en().errorOldpassword());
    EXPECT_EQ(store.newPasswordText(), QStringLiteral("brand-new-pass"));
}

TEST_F(AccountStandin, RevokedTokensForceOneReloginOnTheSignInPage)
{
    signIn(demoUser, demoPassword);
    UserStore& store = openMainShell();
    ASSERT_EQ(service->call("POST", QStringLiteral("/control/revoke_tokens"), QJsonObject{{QStringLiteral("username"), demoUser}})
                  .status,
              200);
    service->call("POST", QStringLiteral("/control/expire_tokens"), QJsonObject{{QStringLiteral("username"), demoUser}});
    // Forgets the events of the sign-in, leaving only those of the forced logout.
    events.events.clear();

    // Both calls are started before either is pumped, so they meet the revoked tokens together.
    // Settling them one after the other would not exercise the shared logout.
    Started<> coupon(store.setCouponTask());
    Started<> tickets(userService->fetchTickets());
    pumpUntil([&]() { return coupon.done() && tickets.done(); });

    ASSERT_TRUE(coupon.done() && tickets.done());
    // Two refused requests lead to a single logout sequence. A second forced sign-out would repeat
    // the three events.
    EXPECT_EQ(authEvents(), (QList<AuthEventType>{AuthEventType::logoutStarted, AuthEventType::logoutSucceeded,
                                                   AuthEventType::logoutFinished}));
    EXPECT_EQ(router.location(), QStringLiteral("/auth"));
    EXPECT_FALSE(userService->hasActiveSession());
}

TEST_F(AccountStandin, SecondAccountNeverSeesTheFirstOnes)
{
    const QString second = QStringLiteral("second@tavix.test");
    addUsers({{QStringLiteral("username"), second}, {QStringLiteral("password"), otherPassword}});
    signIn(demoUser, demoPassword);
    UserStore& store = openMainShell();
    ASSERT_EQ(store.ticketsList()->count(), 3);

    // These record every value the signals announce, so even a brief appearance of the first
    // account's data after the logout would be caught, not just the final state.
    QStringList seenNames;
    QList<int> seenTickets;
    QObject::connect(&store, &UserStore::currentUserChanged,
                     [&]() { seenNames << store.currentUser().value(QStringLiteral("username")).toString(); });
    QObject::connect(store.ticketsList(), &EntityListModel::countChanged,
                     [&]() { seenTickets << store.ticketsList()->count(); });
    settle(store.logoutTask());
    EXPECT_EQ(router.location(), QStringLiteral("/auth"));
    EXPECT_EQ(store.couponsList()->count(), 0);
    EXPECT_EQ(store.currentIp(), QString());

    signIn(second, otherPassword);
    // Only the data is loaded again. Calling openMainShell would replace the store and lose the
    // connections made above.
    settle(userService->init());

    EXPECT_EQ(seenNames, (QStringList{QString(), second}));
    // The count changes once, from 3 to 0 at logout. The second account has no tickets, so its
    // load leaves the count at 0 and adds no entry.
    EXPECT_EQ(seenTickets, (QList<int>{0}));
    EXPECT_EQ(store.ticketsList()->count(), 0);
    EXPECT_EQ(store.currentUser().value(QStringLiteral("username")).toString(), second);
}

}  // namespace
