// The account stores as the pages use them: a text field bound both ways to the sign-in store,
// and a list view over the user store's tickets.
#include "tavix_app/app/logic/auth_service.h"
#include "tavix_app/app/logic/auth_store.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/app/logic/user_store.h"

#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/mock_user_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/qml_module.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/account_replies.h"
#include "tavix_app/testing/fake_account_notifications.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_request_failure_handler.h"
#include "tavix_app/testing/fake_vpn_control.h"
#include "tavix_app/testing/main_service_harness.h"
#include "tavix_app/testing/recording_event_sink.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavix;
using tavix::testing::ReturnTask;
using ::testing::_;
using ::testing::NiceMock;

namespace {

// Each field reads its text from the store and reports changes back. Typing changes the text from
// inside the control and leaves the binding in place, so later changes in the store still reach
// the field. The email field also reports caret moves, when the text stays the same. The aliases
// let the test reach the inner items through properties of the root object.
const char* const view = R"(
import QtQuick
import QtQuick.Controls
import Tavix
Window {
    width: 300; height: 400; visible: true
    property AuthStore auth
    property UserStore user
    property alias email: email
    property alias password: password
    property alias tickets: tickets
    Column {
        TextField {
            id: email
            text: auth.emailText
            onTextChanged: auth.handleFieldChange(AuthStore.Field.email, text)
            onCursorPositionChanged: auth.handleFieldChange(AuthStore.Field.email, text)
        }
        TextField {
            id: password
            text: auth.passwordText
            onTextChanged: auth.handleFieldChange(AuthStore.Field.password, text)
        }
        ListView {
            id: tickets
            width: 300; height: 300
            model: user.ticketsList
            delegate: Text { text: name }
        }
    }
}
)";

// Builds real services and stores over mocked repositories. The members are initialised in
// declaration order and refer to one another, so each must stay below the ones it uses.
class AccountStoresQml : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no check is made against
        // missing texts.
        ASSERT_TRUE(LocalizationScope::instance().load(QLocale(QStringLiteral("en"))));
        navigation.setRouter(&router);
        // By default any ticket query returns three entries. The test replaces this later to show
        // the list changing.
        ON_CALL(*user, fetchTickets(_))
            .WillByDefault(ReturnTask(Either<PaginationModel<TicketModel>>(tavix::testing::pageOf<TicketModel>(3))));
        // Must happen before the view is compiled, since the view imports Tavix and names
        // AuthStore and UserStore as property types.
        registerQmlModule(engine);
    }
    // The localization scope is one shared instance, so the loaded language is dropped again for
    // the tests that follow.
    void TearDown() override { LocalizationScope::instance().reset(); }

    // Prepares the mock before any store exists. The authStore member is constructed before SetUp
    // runs, so a stored name configured there would come after the store's constructor.
    static std::shared_ptr<NiceMock<tavix::testing::MockAuthRepository>> withStoredName()
    {
        auto auth = std::make_shared<NiceMock<tavix::testing::MockAuthRepository>>();
        ON_CALL(*auth, fetchIsAuth()).WillByDefault(ReturnTask(true));
        ON_CALL(*auth, fetchSpParam(_)).WillByDefault(ReturnTask(QString()));
        ON_CALL(*auth, fetchUsername()).WillByDefault(::testing::Return(StoredUsername(QStringLiteral("me@example.com"))));
        return auth;
    }

    tavix::testing::FakeTimerService timers;
    tavix::testing::FakeFrameScheduler frames;
    Router router{desktopRouteTable({})};
    NavigationService navigation{timers, &frames};
    std::shared_ptr<NiceMock<tavix::testing::MockAuthRepository>> auth = withStoredName();
    std::shared_ptr<NiceMock<tavix::testing::MockUserRepository>> user =
        std::make_shared<NiceMock<tavix::testing::MockUserRepository>>();
    tavix::testing::FakeRequestFailureHandler requests;
    tavix::testing::FakeAccountNotifications notifications;
    tavix::testing::RecordingEventSink events;
    tavix::testing::FakeVpnControl vpn;
    tavix::testing::MainServiceHarness main{timers};
    AuthService authService{auth, notifications, events};
    UserService userService{auth, user, requests, notifications, events, navigation, timers};
    AuthStore authStore{authService, main.service, navigation, timers, AppLocalizations::of()};
    UserStore userStore{{&userService, &vpn, &main.service, &navigation, &timers, &frames}, QString()};
    // Declared last and so destroyed first, while the stores its objects may refer to still exist.
    QQmlEngine engine;
};

TEST_F(AccountStoresQml, FieldsAndTicketListFollowTheStores)
{
    QQmlComponent component(&engine);
    // The source is compiled from memory, and the URL serves as its base address and its name in
    // error messages.
    component.setData(view, QUrl(QStringLiteral("qrc:/account_stores_qml_test.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    // Initial properties are set before the bindings are first evaluated. Assigning them after
    // creation would let auth.emailText and user.ticketsList be read from null.
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("auth"), QVariant::fromValue(&authStore)}, {QStringLiteral("user"), QVariant::fromValue(&userStore)}}));
    ASSERT_TRUE(root);
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    // Key events below go to this window, so it has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* email = root->property("email").value<QQuickItem*>();
    auto* password = root->property("password").value<QQuickItem*>();
    auto* tickets = root->property("tickets").value<QQuickItem*>();
    ASSERT_TRUE(email && password && tickets);

    // The stored name reaches the field; typing reaches the store.
    EXPECT_EQ(email->property("text").toString(), QStringLiteral("me@example.com"));
    email->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_End);
    QTest::keyClick(window, 'x');
    EXPECT_EQ(authStore.emailText(), QStringLiteral("me@example.comx"));

    // Only the caret moves: the error goes all the same.
    authStore.handleFieldChange(AuthStore::Field::email, QStringLiteral("me@example"));
    // The address has lost its .com ending and fails validation, which sets the error that the
    // next key press has to clear.
    authStore.validateEmail();
    ASSERT_EQ(authStore.errorMessageEmail(), QStringLiteral("emailError"));
    // The caret moves one place left and the text stays me@example, so onTextChanged does not
    // fire. The error goes because the caret handler passes the unchanged text to
    // handleFieldChange.
    QTest::keyClick(window, Qt::Key_Left);
    EXPECT_EQ(email->property("text").toString(), QStringLiteral("me@example"));
    EXPECT_EQ(authStore.errorMessageEmail(), QString());

    // Clearing the passwords in the store empties the field.
    password->forceActiveFocus();
    // Sends one key at a time, as a user would, so the store is updated after every character.
    for (char c : std::string("secret12")) {
        QTest::keyClick(window, c);
    }
    EXPECT_EQ(authStore.passwordText(), QStringLiteral("secret12"));
    authStore.cleanPasswordVar();
    EXPECT_EQ(password->property("text").toString(), QString());

    // The list view shows the service's list as it changes.
    EXPECT_EQ(tickets->property("count").toInt(), 0);
    tavix::testing::await(userService.fetchTickets());
    EXPECT_EQ(tickets->property("count").toInt(), 3);
    // Replaces the default reply for later calls only. The list already shown keeps its three
    // entries until the next fetch.
    ON_CALL(*user, fetchTickets(_))
        .WillByDefault(ReturnTask(Either<PaginationModel<TicketModel>>(tavix::testing::pageOf<TicketModel>(1, 0, 9))));
    // The filtered result replaces the list instead of adding to it, so the count is 1 and not 4.
    tavix::testing::await(userService.fetchTickets(QStringLiteral("vpn")));
    EXPECT_EQ(tickets->property("count").toInt(), 1);
}

}  // namespace
