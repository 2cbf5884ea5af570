/*
 * Runs NetworkRequestHandler::handle with requests that fail in chosen ways and checks the
 * returned value, the dialog that reaches NavigationService, and the gate read through
 * isErrorDialogShowing. Requests are lambdas that either fail at once or wait for a Completion, so
 * the test decides the order of events and needs no network. The fixture shares one handler, one
 * navigation service and one overlay host within a test, while the texts come from the
 * process-wide LocalizationScope. Dialogs are inspected as DialogSession objects through their
 * properties, and closing one, or completing its recovery, opens the gate for the next request.
 */
#include "tavix_app/app/error_handling/network_request_handler.h"

#include "shared/async/completion.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/error_handling/error_dialog_actions.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/l10n/localization_scope.h"

#include <QLocale>
#include <QPointer>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavix;
using tavix::testing::Started;
using K = RemoteExceptionKind;

namespace {

class NetworkRequestHandlerTest : public ::testing::Test {
protected:
    // Both the texts and the attached host must be in place before a failure arrives.
    // WithoutANavigatorTheGateIsClearedAndNothingIsThrown takes each away in turn and ends with
    // the gate clear.
    void SetUp() override
    {
        LocalizationScope::instance().load(QLocale(QStringLiteral("en")));
        host.setProperty("ready", true);
        navigation.attachOverlayHost(&host);
    }
    // The scope is a singleton, so a language loaded by one test, such as the German one below,
    // would otherwise still be there for the next.
    void TearDown() override { LocalizationScope::instance().reset(); }

    // The count goes up inside the coroutine body, so it shows whether the request was really run
    // and not just passed in. The int behind `calls` must outlive the request.
    static std::function<QCoro::Task<Either<int>>()> failingWith(K kind, int* calls = nullptr)
    {
        return [kind, calls]() -> QCoro::Task<Either<int>> {
            if (calls) {
                ++*calls;
            }
            co_return failure(RemoteException(kind));
        };
    }

    // The test completes its own Completion while the lambda awaits a copy, which works because
    // copies share one state. The captured copy lives in the closure and not in the coroutine
    // frame, so the std::function must stay alive until the task ends.
    static std::function<QCoro::Task<Either<int>>()> answering(Completion<Either<int>> answer)
    {
        return [answer]() -> QCoro::Task<Either<int>> { co_return co_await answer; };
    }

    // New dialogs are appended, so the last entry is the topmost one. Gives null both for an empty
    // list and for an entry that is not a DialogSession.
    DialogSession* topDialog() const
    {
        const QVariantList dialogs = navigation.dialogs();
        return dialogs.isEmpty() ? nullptr : qobject_cast<DialogSession*>(dialogs.last().value<QObject*>());
    }

    // A dialog without a "recovery" property yields an invalid QVariant, which converts to a null
    // pointer, so null here means that no recovery was offered. The dialog itself must not be
    // null.
    ErrorDialogActions* recoveryOf(DialogSession* dialog) const
    {
        return qobject_cast<ErrorDialogActions*>(dialog->properties().value(QStringLiteral("recovery")).value<QObject*>());
    }

    // Declaration order matters: navigation uses timers, and the handler holds a pointer to
    // navigation and lambdas that read the members above it. Being last, the handler is built
    // after them and destroyed before them.
    tavix::testing::FakeTimerService timers;
    NavigationService navigation{timers, nullptr};
    QObject host;
    bool canImport = false;
    int reauths = 0;
    // Keeps the re-login suspended until a test completes or fails it, so the state during a
    // running re-login can be checked.
    Completion<> reauthDone;
    NetworkRequestHandler handler{{&navigation, [this]() { return canImport; }, [this]() -> QCoro::Task<> {
                                       ++reauths;
                                       co_await reauthDone;
                                   }}};
};

struct FailureCase {
    const char* name;
    K kind;
    bool withOnError;
    bool noInternetForTimeout;
    QString title;  // empty: no dialog
    QString message;
    bool onErrorCalled;
    // Expected isErrorDialogShowing() right after the call. It is not the same as having a title:
    // serverDefined without a callback shows a dialog but leaves the gate clear.
    bool gateSet;
};

// Connection failures (noInternet, network, timeout, badCertificate) go to a gated dialog even
// when the caller passed onError. The other kinds go to onError if there is one; without it they
// show an ungated dialog, except cancellation, which stays silent.
TEST_F(NetworkRequestHandlerTest, EachKindEndsInItsDialogOrTheCallersHandler)
{
    const AppLocalizations& l = *AppLocalizations::of();
    const QString noNetTitle = l.errorNoInternetTitle(), noNetMessage = l.errorNoInternetMessage();
    const QString backendTitle = l.errorNoBackendConnectionTitle();
    const std::vector<FailureCase> cases = {
        {"noInternet", K::noInternet, false, false, noNetTitle, noNetMessage, false, true},
        {"network with onError", K::network, true, false, noNetTitle, noNetMessage, false, true},
        {"timeout", K::timeout, false, false, l.errorTimeoutExceptionTitle(), l.errorTimeoutExceptionMessage(), false, true},
        {"timeout as no internet", K::timeout, true, true, noNetTitle, noNetMessage, false, true},
        {"badCertificate", K::badCertificate, false, false, backendTitle, l.errorNoBackendConnectionMessage(), false, true},
        {"serverDefined", K::serverDefined, false, false, backendTitle, l.errorNetworkConnectionMessage(), false, false},
        {"serverDefined with onError", K::serverDefined, true, false, {}, {}, true, false},
        {"serverUndefined with onError", K::serverUndefined, true, false, {}, {}, true, false},
        {"cancellation", K::cancellation, false, false, {}, {}, false, false},
        {"cancellation with onError", K::cancellation, true, false, {}, {}, true, false},
        {"invalidResponse", K::invalidResponse, false, false, l.errorUnknownExceptionTitle(), l.errorUnknownExceptionMessage(), false, false},
        {"unknown with onError", K::unknown, true, false, {}, {}, true, false},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share the fixture's handler, so the state left by one must not decide the
        // outcome of the next.
        handler.reset();
        int onErrorCalls = 0;
        NetworkRequestHandler::ErrorCallback onError;
        if (c.withOnError) {
            onError = [&](const RemoteException& e) {
                EXPECT_EQ(e.kind(), c.kind);
                ++onErrorCalls;
            };
        }
        Started<std::optional<int>> call(handler.handle<int>(failingWith(c.kind), onError, c.noInternetForTimeout));
        // The call has to be finished while its dialog is still open: handle does not wait for the
        // user to close it.
        ASSERT_TRUE(call.done());
        EXPECT_EQ(call.value(), std::nullopt);
        EXPECT_EQ(onErrorCalls, c.onErrorCalled ? 1 : 0);
        EXPECT_EQ(handler.isErrorDialogShowing(), c.gateSet);
        DialogSession* dialog = topDialog();
        if (c.title.isEmpty()) {
            EXPECT_EQ(dialog, nullptr);
            continue;
        }
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->component(), NavigationService::errorDialogComponent);
        EXPECT_EQ(dialog->properties().value(QStringLiteral("title")).toString(), c.title);
        EXPECT_EQ(dialog->properties().value(QStringLiteral("message")).toString(), c.message);
        // Also keeps the rows apart, because a dialog left open would be found by topDialog() in a
        // later row that expects none.
        dialog->close();
        EXPECT_FALSE(handler.isErrorDialogShowing()) << "the dialog's completion clears the gate";
    }
}

TEST_F(NetworkRequestHandlerTest, SuccessGivesTheValue)
{
    Started<std::optional<int>> call(
        handler.handle<int>([]() -> QCoro::Task<Either<int>> { co_return 7; }));
    ASSERT_TRUE(call.done());
    EXPECT_EQ(call.value(), std::optional<int>(7));
}

// Both requests are started before either fails, so the second one has passed the check made at
// the start. Its timeout arrives while the noInternet dialog is up and must be dropped at that
// point, leaving one dialog with the first title.
TEST_F(NetworkRequestHandlerTest, OneDialogAtATimeAndSkippedCallsSendNothing)
{
    Completion<Either<int>> first, second;
    Started<std::optional<int>> a(handler.handle<int>(answering(first)));
    Started<std::optional<int>> b(handler.handle<int>(answering(second)));
    first.complete(failure(RemoteException(K::noInternet)));
    second.complete(failure(RemoteException(K::timeout)));
    EXPECT_EQ(navigation.dialogs().size(), 1);
    EXPECT_EQ(topDialog()->properties().value(QStringLiteral("title")).toString(),
              AppLocalizations::of()->errorNoInternetTitle());

    // With the gate set, a new call ends at once without running its request, so the count stays
    // 0.
    int calls = 0;
    Started<std::optional<int>> skipped(handler.handle<int>(failingWith(K::noInternet, &calls)));
    ASSERT_TRUE(skipped.done());
    EXPECT_EQ(calls, 0);

    topDialog()->close();
    EXPECT_FALSE(handler.isErrorDialogShowing());
    // serverDefined with a callback opens no dialog, so the count going to 1 is the only trace
    // that requests run again.
    Started<std::optional<int>> after(handler.handle<int>(failingWith(K::serverDefined, &calls), [](auto&) {}));
    EXPECT_EQ(calls, 1);
}

// The request starts under English and fails under German. A title picked when the call began
// would be the English one and would not match.
TEST_F(NetworkRequestHandlerTest, TextsAreThoseOfTheLanguageWhenTheFailureArrives)
{
    Completion<Either<int>> answer;
    Started<std::optional<int>> call(handler.handle<int>(answering(answer)));
    LocalizationScope::instance().load(QLocale(QStringLiteral("de")));
    answer.complete(failure(RemoteException(K::noInternet)));
    ASSERT_NE(topDialog(), nullptr);
    EXPECT_EQ(topDialog()->properties().value(QStringLiteral("title")).toString(),
              AppLocalizations::of()->errorNoInternetTitle());
    EXPECT_EQ(AppLocalizations::of()->localeName(), QStringLiteral("de"));
}

// The dialog and its actions belong to the navigation, which may keep them after the handler is gone.
TEST_F(NetworkRequestHandlerTest, ADialogThatOutlivesItsHandlerReachesNothingOfIt)
{
    // Without permission to import, the dialog would carry no recovery object and the test would
    // have nothing to call later.
    canImport = true;
    for (const bool importCompleted : {false, true}) {
        SCOPED_TRACE(importCompleted ? "recovery completed" : "dialog closed");
        auto owner = std::make_unique<NetworkRequestHandler>(NetworkRequestHandler::Collaborators{
            &navigation, [this]() { return canImport; }, []() -> QCoro::Task<> { co_return; }});
        Started<std::optional<int>> call(owner->handle<int>(failingWith(K::noInternet)));
        DialogSession* dialog = topDialog();
        ASSERT_NE(dialog, nullptr);
        QPointer<ErrorDialogActions> recovery = recoveryOf(dialog);
        ASSERT_NE(recovery, nullptr);
        // From here on the dialog and its recovery object are used without their handler. Neither
        // may be owned by it, and neither recoveryCompleted() nor close() may call back into it.
        owner.reset();
        if (importCompleted) {
            recovery->recoveryCompleted();
        }
        dialog->close();
        EXPECT_EQ(topDialog(), nullptr);
    }
}

TEST_F(NetworkRequestHandlerTest, WithoutANavigatorTheGateIsClearedAndNothingIsThrown)
{
    // First half: texts are loaded but there is no host to show a dialog. A gate left set here
    // would make later calls skip their requests, with no dialog whose closing could clear it.
    navigation.detachOverlayHost(&host);
    Started<std::optional<int>> call(handler.handle<int>(failingWith(K::noInternet)));
    ASSERT_TRUE(call.done());
    EXPECT_EQ(call.value(), std::nullopt);
    EXPECT_FALSE(handler.isErrorDialogShowing());

    // Second half: the host is back but the texts are gone, and again no dialog may appear and the
    // gate must end clear.
    LocalizationScope::instance().reset();
    navigation.attachOverlayHost(&host);
    Started<std::optional<int>> noTexts(handler.handle<int>(failingWith(K::badCertificate)));
    ASSERT_TRUE(noTexts.done());
    EXPECT_FALSE(handler.isErrorDialogShowing());
    EXPECT_EQ(topDialog(), nullptr);
}

// The first failure starts the re-login and stays suspended on reauthDone. The second finds it in
// progress and returns at once, so reauths stays 1, and neither call reports to onError or opens a
// dialog.
TEST_F(NetworkRequestHandlerTest, ConcurrentRefreshFailuresSignOutOnceWithoutOnError)
{
    int onErrorCalls = 0;
    auto onError = [&](const RemoteException&) { ++onErrorCalls; };
    Started<std::optional<int>> first(handler.handle<int>(failingWith(K::refreshTokenFailed), onError));
    Started<std::optional<int>> second(handler.handle<int>(failingWith(K::refreshTokenFailed), onError));
    EXPECT_FALSE(first.done());
    EXPECT_TRUE(second.done()) << "a later caller does not wait for the running re-login";
    EXPECT_EQ(reauths, 1);
    EXPECT_TRUE(handler._isReauthInProgress);
    reauthDone.complete();
    EXPECT_TRUE(first.done());
    EXPECT_FALSE(handler._isReauthInProgress);
    EXPECT_EQ(onErrorCalls, 0);
    EXPECT_EQ(topDialog(), nullptr);
}

// Failing reauthDone makes the co_await inside the re-login callback throw. The flag must be
// cleared on that path too, because while it is set a refresh failure starts no new re-login.
TEST_F(NetworkRequestHandlerTest, AFailedReloginResetsTheFlagAndIsRethrown)
{
    Started<> reauth(handler._forceReauth());
    reauthDone.fail(std::make_exception_ptr(std::runtime_error("sign-out failed")));
    ASSERT_TRUE(reauth.done());
    EXPECT_THROW(reauth.rethrow(), std::runtime_error);
    EXPECT_FALSE(handler._isReauthInProgress);
}

// Recovery needs both a connection failure and permission: badCertificate with permission has it,
// timeout without permission does not, and unknown does not even with permission. The fixture's
// lambda reads canImport when called, so changing the member between rows is enough.
TEST_F(NetworkRequestHandlerTest, RecoveryIsOfferedOnlyForConnectionFailuresWhenImportingIsAllowed)
{
    struct Case {
        const char* name;
        K kind;
        bool canImport;
        bool recovery;
    };
    for (const Case& c : {Case{"badCertificate, import allowed", K::badCertificate, true, true},
                          Case{"timeout, import refused", K::timeout, false, false},
                          Case{"unknown, import allowed", K::unknown, true, false}}) {
        SCOPED_TRACE(c.name);
        handler.reset();
        canImport = c.canImport;
        Started<std::optional<int>> call(handler.handle<int>(failingWith(c.kind)));
        ASSERT_NE(topDialog(), nullptr);
        EXPECT_EQ(recoveryOf(topDialog()) != nullptr, c.recovery);
        topDialog()->close();
    }
}

// Two states are kept apart here. recoveryCompleted() clears the handler's gate at once, while the
// navigation service goes on reporting the error dialog as shown until close().
TEST_F(NetworkRequestHandlerTest, AnAcceptedCodeLetsTheNextCallRunBeforeTheDialogCompletes)
{
    canImport = true;
    Started<std::optional<int>> failed(handler.handle<int>(failingWith(K::network)));
    DialogSession* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    ErrorDialogActions* recovery = recoveryOf(dialog);
    ASSERT_NE(recovery, nullptr);

    recovery->recoveryCompleted();
    EXPECT_FALSE(handler.isErrorDialogShowing());
    EXPECT_TRUE(navigation.isErrorDialogShown()) << "the dialog's sequence has not completed yet";
    int calls = 0;
    Started<std::optional<int>> next(handler.handle<int>(failingWith(K::serverDefined, &calls), [](auto&) {}));
    EXPECT_EQ(calls, 1);
    dialog->close();
    EXPECT_FALSE(navigation.isErrorDialogShown());
}

// The error dialog ends up between two others. dismiss() gets the session it must close, so
// closing whatever is on top would end `above` instead; two of the three dialogs have to remain.
TEST_F(NetworkRequestHandlerTest, OkClosesOnlyItsOwnDialog)
{
    canImport = true;
    Started<QVariant> other(navigation.showAlertDialog(DialogRequest{QStringLiteral("CustomAlertDialog"), {}, true}));
    Started<std::optional<int>> failed(handler.handle<int>(failingWith(K::noInternet)));
    DialogSession* errorDialog = topDialog();
    ASSERT_NE(errorDialog, nullptr);
    // A dialog opened above the error dialog stays when the error dialog's OK runs.
    Started<QVariant> above(navigation.showAlertDialog(DialogRequest{QStringLiteral("CustomAlertDialog"), {}, true}));
    recoveryOf(errorDialog)->dismiss(errorDialog);
    EXPECT_FALSE(above.done());
    EXPECT_FALSE(other.done());
    EXPECT_FALSE(handler.isErrorDialogShowing());
    EXPECT_EQ(navigation.dialogs().size(), 2);
}

}  // namespace
