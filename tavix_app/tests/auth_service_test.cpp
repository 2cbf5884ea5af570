/*
 * Checks what AuthService announces and remembers, with the repository mocked and the events and
 * account notifications recorded. A login must first send loginStarted and then exactly one
 * outcome, whatever the repository does, and the account notification follows an approved login
 * alone. The service reads its flags when it is created, so each test sets up the mock first,
 * builds its own service and waits for initialized() before it looks at a flag.
 */
#include "tavix_app/app/logic/auth_service.h"

#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/testing/support/async_test.h"
#include "tavix_app/testing/fake_account_notifications.h"
#include "tavix_app/testing/recording_event_sink.h"

#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;
using ::testing::_;
using ::testing::NiceMock;

namespace {

class AuthServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ON_CALL(*auth, fetchIsAuth()).WillByDefault(ReturnTask(false));
        ON_CALL(*auth, fetchSpParam(_)).WillByDefault(ReturnTask(QString()));
    }

    // Reduces the recorded events to their types in the order sent, so a test can compare the
    // whole sequence at once.
    QList<AuthEventType> types() const
    {
        QList<AuthEventType> result;
        for (const auto& event : events.of<AuthAppEvent>()) {
            result << event.type;
        }
        return result;
    }

    std::shared_ptr<NiceMock<MockAuthRepository>> auth = std::make_shared<NiceMock<MockAuthRepository>>();
    FakeAccountNotifications notifications;
    RecordingEventSink events;
};

TEST_F(AuthServiceTest, LoginAnnouncesItsOutcome)
{
    struct Case {
        const char* name;
        // A function, not a finished task, because a task can be consumed just once, and because
        // the throwing case must raise its exception from inside the awaited coroutine.
        std::function<QCoro::Task<Either<bool>>()> reply;
        QList<AuthEventType> events;
        int notified;
        bool throws;
    };
    using E = AuthEventType;
    // A reply of false is a successful request for an account that is not approved. It ends in
    // loginFailed like a refusal or an exception, but just the exception leaves login() as a
    // throw.
    const Case cases[] = {
        {"approved", []() { return readyTask(Either<bool>(true)); }, {E::loginStarted, E::login}, 1, false},
        {"not approved", []() { return readyTask(Either<bool>(false)); }, {E::loginStarted, E::loginFailed}, 0, false},
        {"refused",
         []() { return readyTask(Either<bool>(failure(RemoteException(RemoteExceptionKind::serverDefined, 401)))); },
         {E::loginStarted, E::loginFailed},
         0,
         false},
        {"throws", []() -> QCoro::Task<Either<bool>> { throw std::runtime_error("store"); },
         {E::loginStarted, E::loginFailed}, 0, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The sink and the counter outlive the service of one case, so they are cleared or the
        // next case would compare against old entries.
        events.events.clear();
        notifications.logins = 0;
        AuthService service(auth, notifications, events);
        EXPECT_CALL(*auth, requestLogin(QStringLiteral("a@b.cd"), QStringLiteral("password1")))
            .WillOnce(test.reply);
        Started<Either<bool>> login(service.login(QStringLiteral("a@b.cd"), QStringLiteral("password1")));
        ASSERT_TRUE(login.done());
        // The exception must still reach the caller after the failure event has been sent.
        EXPECT_EQ(login.failed(), test.throws);
        EXPECT_EQ(types(), test.events);
        EXPECT_EQ(notifications.logins, test.notified);
    }
}

TEST_F(AuthServiceTest, FlagsReadAtCreation)
{
    struct Case {
        QString privacy;
        bool show;
    };
    // A value that was never stored counts as "true", so a new user sees the notice. Any other
    // text, such as "other", hides it just as "false" does.
    const Case cases[] = {{QString(), true}, {QStringLiteral("true"), true}, {QStringLiteral("false"), false},
                          {QStringLiteral("other"), false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.privacy.toStdString());
        EXPECT_CALL(*auth, fetchIsAuth()).WillOnce(ReturnTask(true));
        EXPECT_CALL(*auth, fetchSpParam(QStringLiteral("privacy"))).WillOnce(ReturnTask(test.privacy));
        AuthService service(auth, notifications, events);
        // Creation merely starts the reading of the flags; before this wait they may still hold
        // their initial values.
        await(service.initialized());
        EXPECT_TRUE(service.isAuth());
        EXPECT_EQ(service.isShowPrivacy(), test.show);
    }
}

TEST_F(AuthServiceTest, AcceptedNoticeIsStoredAndHidden)
{
    // The stored "true" makes the notice visible at first, so the false at the end can come only
    // from saving.
    ON_CALL(*auth, fetchSpParam(_)).WillByDefault(ReturnTask(QStringLiteral("true")));
    EXPECT_CALL(*auth, saveSpParam(QStringLiteral("privacy"), QStringLiteral("false"))).WillOnce(ReturnTask(true));
    AuthService service(auth, notifications, events);
    await(service.initialized());
    await(service.saveSpParam());
    EXPECT_FALSE(service.isShowPrivacy());
}

}  // namespace
