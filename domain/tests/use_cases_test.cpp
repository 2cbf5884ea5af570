/*
 * Runs the domain's use cases against mocked repositories and checks what each one adds to, or
 * leaves alone in, the repository's answer. In the asynchronous tests a mock is primed with a
 * ready answer, the use case is built on it, and await drives the returned task to its result. The
 * mocks are strict, so a call with other arguments fails the test and the expectations also prove
 * what is forwarded. The password tests need no repository: they hash a known text and hand the
 * digest to the use case.
 */
#include "domain/src/use_cases/auth/fetch_username_use_case.h"
#include "domain/src/use_cases/catalog/fetch_content_use_case.h"
#include "domain/src/use_cases/dev/verify_dev_password_use_case.h"
#include "domain/src/use_cases/vpn/set_vpn_config_use_case.h"
#include "domain/src/use_cases/vpn/set_vpn_disconnect_use_case.h"
#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/mock_catalog_repository.h"
#include "domain/testing/mock_vpn_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/testing/support/async_test.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace tavix {
namespace {

using ::testing::Return;
using ::testing::StrictMock;
using tavix::testing::MockAuthRepository;
using tavix::testing::MockCatalogRepository;
using tavix::testing::MockVPNRepository;
using tavix::testing::ReturnTask;

// The status goes in twice, on the exception and inside its ServerError, so both places agree
// whichever one is read.
RemoteException serverFailure(RemoteExceptionKind kind, std::optional<int> status, QJsonObject messages)
{
    return RemoteException(kind, status, ServerError{status, std::nullopt, std::move(messages)});
}

// Success needs three things together: kind serverDefined, status 400, and the not-connected text
// under the key "message". Each failing row spoils part of that, such as 409 in place of 400, and
// must give back the very error the repository sent.
TEST(SetVpnDisconnectUseCase, NotConnectedCountsAsDoneAndOtherFailuresPass)
{
    const QJsonObject notConnected{{"message", "error.vpn.not_connected"}};
    struct Case {
        const char* name;
        RemoteException error;
        bool becomesSuccess;
    };
    const Case cases[] = {
        {"400 not connected", serverFailure(RemoteExceptionKind::serverDefined, 400, notConnected), true},
        {"409 not connected", serverFailure(RemoteExceptionKind::serverDefined, 409, notConnected), false},
        {"400 other message",
         serverFailure(RemoteExceptionKind::serverDefined, 400, QJsonObject{{"message", "error.other"}}), false},
        {"400 undefined kind", serverFailure(RemoteExceptionKind::serverUndefined, 400, notConnected), false},
        {"400 without message", serverFailure(RemoteExceptionKind::serverDefined, 400, QJsonObject{}), false},
        {"400 message under another key",
         serverFailure(RemoteExceptionKind::serverDefined, 400, QJsonObject{{"error", "error.vpn.not_connected"}}),
         false},
        {"no server error", RemoteException(RemoteExceptionKind::serverDefined, 400), false},
    };
    for (const Case& c : cases) {
        // A fresh mock for each row lets WillOnce count that row's call alone.
        auto repository = std::make_shared<StrictMock<MockVPNRepository>>();
        EXPECT_CALL(*repository, setVpnDisconnect()).WillOnce(ReturnTask(Either<bool>(failure(c.error))));
        const Either<bool> result = tavix::testing::await(SetVpnDisconnectUseCase(repository).execute());
        if (c.becomesSuccess) {
            // ASSERT ends the test here if there is no value, because the next line dereferences
            // the result.
            ASSERT_TRUE(result.has_value()) << c.name;
            EXPECT_TRUE(*result) << c.name;
        } else {
            ASSERT_FALSE(result.has_value()) << c.name;
            EXPECT_EQ(result.error(), c.error) << c.name;
        }
    }

    auto repository = std::make_shared<StrictMock<MockVPNRepository>>();
    // A successful false is an answer, not a failure, so it must stay false and not be turned into
    // true.
    EXPECT_CALL(*repository, setVpnDisconnect()).WillOnce(ReturnTask(Either<bool>(false)));
    EXPECT_EQ(tavix::testing::await(SetVpnDisconnectUseCase(repository).execute()), Either<bool>(false));
}

// Keeps the texts in the given order, which decides what counts as the first translation. An empty
// list gives a page with no translations at all. The slug is the same for every page, including
// the one answered for "private-policy".
AgreementModel page(QStringList texts)
{
    AgreementModel result;
    result.slug = QStringLiteral("terms");
    for (const QString& text : texts) {
        AgreementTranslationModel translation;
        translation.text = text;
        result.translations.push_back(translation);
    }
    return result;
}

TEST(FetchContentUseCase, GivesTheFirstTranslationsText)
{
    auto repository = std::make_shared<StrictMock<MockCatalogRepository>>();
    // Two texts are needed here: with one, taking the last translation or joining them all would
    // pass as well.
    EXPECT_CALL(*repository, fetchContent(QStringLiteral("terms")))
        .WillOnce(ReturnTask(Either<AgreementModel>(page({QStringLiteral("first"), QStringLiteral("second")}))));
    EXPECT_EQ(tavix::testing::await(FetchContentUseCase(repository).execute(QStringLiteral("terms"))),
              Either<QString>(QStringLiteral("first")));
}

// The repository call itself succeeds; it is the use case that turns an empty translation list
// into an error, so a caller never mistakes it for a page with blank text.
TEST(FetchContentUseCase, PageWithoutTranslationsIsAnInvalidResponse)
{
    auto repository = std::make_shared<StrictMock<MockCatalogRepository>>();
    EXPECT_CALL(*repository, fetchContent(QStringLiteral("private-policy")))
        .WillOnce(ReturnTask(Either<AgreementModel>(page({}))));
    const auto result =
        tavix::testing::await(FetchContentUseCase(repository).execute(QStringLiteral("private-policy")));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), RemoteExceptionKind::invalidResponse);
}

TEST(FetchContentUseCase, FailurePassesThrough)
{
    // This kind differs from the invalidResponse that the use case produces itself, so equality
    // shows the error was passed on and not replaced.
    const RemoteException error(RemoteExceptionKind::noInternet);
    auto repository = std::make_shared<StrictMock<MockCatalogRepository>>();
    EXPECT_CALL(*repository, fetchContent(QStringLiteral("terms")))
        .WillOnce(ReturnTask(Either<AgreementModel>(failure(error))));
    const auto result = tavix::testing::await(FetchContentUseCase(repository).execute(QStringLiteral("terms")));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), error);
}

// The use case is destroyed after execute() has returned its task but before the task is awaited,
// so the task must not reach back into the object for the repository. The mock stays alive through
// the test's own pointer; only the use case's lifetime is tested.
TEST(FetchContentUseCase, CallOutlivesTheUseCaseObject)
{
    auto repository = std::make_shared<StrictMock<MockCatalogRepository>>();
    EXPECT_CALL(*repository, fetchContent(QStringLiteral("terms")))
        .WillOnce(ReturnTask(Either<AgreementModel>(page({QStringLiteral("text")}))));
    auto useCase = std::make_unique<FetchContentUseCase>(repository);
    QCoro::Task<Either<QString>> call = useCase->execute(QStringLiteral("terms"));
    useCase.reset();
    // A QCoro task can't be copied, so it is moved into await.
    EXPECT_EQ(tavix::testing::await(std::move(call)), Either<QString>(QStringLiteral("text")));
}

// SHA-256 gives 32 bytes, so the result is 64 hex digits, and toHex writes them in lower case. The
// malformed digests below depend on both facts.
QString digestOf(const char* password)
{
    return QString::fromLatin1(QCryptographicHash::hash(QByteArray(password), QCryptographicHash::Sha256).toHex());
}

TEST(VerifyDevPasswordUseCase, AcceptsOnlyTheExactPassword)
{
    const VerifyDevPasswordUseCase useCase(digestOf("Developer-Pass"));
    struct Case {
        QString text;
        bool accepted;
    };
    // The rejected rows differ by one letter's case, by a trailing space, or by having no text, so
    // input must be neither trimmed nor case-folded.
    const Case cases[] = {
        {QStringLiteral("Developer-Pass"), true},
        {QStringLiteral("developer-Pass"), false},
        {QStringLiteral("Developer-Pass "), false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(useCase.execute(c.text), c.accepted) << c.text.toStdString();
    }
}

TEST(VerifyDevPasswordUseCase, EmptyOrMalformedDigestKeepsAccessClosed)
{
    // Starting from the digest of no text makes typing nothing the closest possible match. Upper
    // case or 63 digits instead of 64 must still be refused.
    const QString digestOfEmpty = digestOf("");
    for (const QString& expected : {QString(), digestOfEmpty.toUpper(), digestOfEmpty.left(63), QStringLiteral("x")}) {
        EXPECT_FALSE(VerifyDevPasswordUseCase(expected).execute(QString())) << expected.toStdString();
        // With "x" as the expected digest, this would be accepted if the typed text were compared
        // directly instead of its hash.
        EXPECT_FALSE(VerifyDevPasswordUseCase(expected).execute(QStringLiteral("x"))) << expected.toStdString();
    }
}

TEST(ForwardingUseCase, PassesArgumentsAndResultUnchanged)
{
    VpnConfigModel order;
    order.vpnServerId = 9;
    auto repository = std::make_shared<StrictMock<MockVPNRepository>>();
    // The two numbers differ so that swapping them on the way to the repository would miss this
    // expectation.
    EXPECT_CALL(*repository, setVpnConfig(false, 4, 9)).WillOnce(ReturnTask(Either<VpnConfigModel>(order)));
    EXPECT_EQ(tavix::testing::await(SetVpnConfigUseCase(repository).execute(false, 4, 9)),
              Either<VpnConfigModel>(order));
}

TEST(FetchUsernameUseCase, AnswersAtOnceWithAnEmptyFailureWhenNoneIsStored)
{
    auto repository = std::make_shared<StrictMock<MockAuthRepository>>();
    // The repository answers directly here, without a task. The two answers are used in order, so
    // the second execute() must ask again instead of keeping the first failure; the failure
    // carries std::monostate, that is, no reason.
    EXPECT_CALL(*repository, fetchUsername())
        .WillOnce(Return(StoredUsername(std::unexpected(std::monostate()))))
        .WillOnce(Return(StoredUsername(QStringLiteral("user@example.com"))));
    FetchUsernameUseCase useCase(repository);
    EXPECT_FALSE(useCase.execute().has_value());
    EXPECT_EQ(useCase.execute(), StoredUsername(QStringLiteral("user@example.com")));
}

}  // namespace
}  // namespace tavix
