/*
 * Exercises the state behind an error dialog in which the user pastes an access code or opens a
 * support chat. The fake services hold the clipboard, import and opener answers until a test
 * completes them, so each stage of a running task can be inspected. A paste reads the clipboard,
 * then imports the text; success emits accepted, and refusal leaves one error key. The state
 * shares the services with the test, so it can be destroyed while an answer is still due.
 */
#include "tavix_app/app/common_ui/error_alert_dialog_state.h"

#include "engine/include/veltra/method_channel.h"
#include "shared/testing/support/async_test.h"
#include "tavix_app/testing/fake_recovery_dialog_services.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace tavix;
using tavix::testing::FakeRecoveryDialogServices;
using tavix::testing::Started;

namespace {

class ErrorAlertDialogStateTest : public ::testing::Test {
protected:
    // The flags must be set before the state is built, since its constructor is what clears them.
    // This member therefore stays above the state.
    std::shared_ptr<FakeRecoveryDialogServices> services = [] {
        auto s = std::make_shared<FakeRecoveryDialogServices>();
        s->codeInvalid = true;  // left over from an earlier dialog
        s->connectionFailed = true;
        return s;
    }();
    std::unique_ptr<ErrorAlertDialogState> state = std::make_unique<ErrorAlertDialogState>(services);
};

TEST_F(ErrorAlertDialogStateTest, CreationClearsTheStoresFlags)
{
    EXPECT_EQ(services->resets, 1);
    EXPECT_EQ(state->errorKey(), QString());
    EXPECT_FALSE(state->busy());
}

TEST_F(ErrorAlertDialogStateTest, BusyOnlyUntilTheClipboardIsReadThenTheStoreLoads)
{
    QSignalSpy accepted(state.get(), &ErrorAlertDialogState::accepted);
    Started<> paste(state->_pasteCode());
    // Nothing has answered yet: the task waits for the clipboard and the state itself reports
    // busy.
    EXPECT_TRUE(state->busy());
    services->clipboard.complete(QStringLiteral("code-1"));
    // With the clipboard read, the state's own part is over. From here busy mirrors the loading
    // flag of the services, which the test switches by hand.
    EXPECT_FALSE(state->busy());
    services->loading = true;
    EXPECT_TRUE(state->busy());
    services->loading = false;
    services->importAnswer.complete(true);
    ASSERT_TRUE(paste.done());
    EXPECT_EQ(services->importedCodes, QStringList{QStringLiteral("code-1")});
    EXPECT_EQ(accepted.count(), 1);
}

// One refused paste: what the clipboard gives, which flags the store ends with, whether the import
// throws, and the error key expected from that. No clipboard value means there was no text.
struct RefusalCase {
    const char* name;
    std::optional<QString> clipboard;
    bool storeMarksInvalid;
    bool storeMarksConnectionFailed;
    bool importThrowsPlatformError;
    QString expectedKey;
};

TEST_F(ErrorAlertDialogStateTest, ARefusedCodeShowsOneErrorAndKeepsTheDialog)
{
    // The connection flag alone leads to the network message. The other rows end as an invalid
    // code, also when no flag is set or the import throws a platform error.
    const std::vector<RefusalCase> cases = {
        {"empty clipboard", std::nullopt, false, false, false, QStringLiteral("endpointInvalidCode")},
        {"store shows invalid", QStringLiteral("x"), true, false, false, QStringLiteral("endpointInvalidCode")},
        {"accepted but base unreachable", QStringLiteral("x"), false, true, false,
         QStringLiteral("errorNetworkConnectionMessage")},
        {"platform error", QStringLiteral("x"), false, false, true, QStringLiteral("endpointInvalidCode")},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round needs clipboard and import answers that are still open. The list of imported
        // codes is cleared separately, because the check below expects exactly one entry.
        services->renew();
        services->importedCodes.clear();
        QSignalSpy accepted(state.get(), &ErrorAlertDialogState::accepted);
        Started<> paste(state->_pasteCode());
        services->clipboard.complete(c.clipboard);
        // Set between the clipboard and the import answer, when a real store would set them.
        // Writing both each time keeps a flag of the previous case from carrying over.
        services->codeInvalid = c.storeMarksInvalid;
        services->connectionFailed = c.storeMarksConnectionFailed;
        if (c.importThrowsPlatformError) {
            services->importAnswer.fail(std::make_exception_ptr(veltra::PlatformException(QStringLiteral("err"), QStringLiteral("clipboard"))));
        } else {
            services->importAnswer.complete(false);
        }
        ASSERT_TRUE(paste.done());
        // A platform error is turned into an error key and must not escape from the task.
        EXPECT_FALSE(paste.failed());
        // A clipboard without text is still imported, as an empty string.
        EXPECT_EQ(services->importedCodes, QStringList{c.clipboard.value_or(QString())});
        EXPECT_EQ(accepted.count(), 0);
        EXPECT_FALSE(state->busy());
        EXPECT_EQ(state->errorKey(), c.expectedKey);
    }
}

TEST_F(ErrorAlertDialogStateTest, OtherErrorsPassThrough)
{
    Started<> paste(state->_pasteCode());
    // Only platform errors become a message; any other exception reaches whoever awaits the task.
    services->clipboard.fail(std::make_exception_ptr(std::logic_error("bug")));
    ASSERT_TRUE(paste.done());
    EXPECT_THROW(paste.rethrow(), std::logic_error);
}

TEST_F(ErrorAlertDialogStateTest, AnAnswerAfterTheDialogIsGoneIsDropped)
{
    Started<> paste(state->_pasteCode());
    services->clipboard.complete(QStringLiteral("late"));
    // The state dies while its import is waiting. The answer then resumes the task, which has to
    // finish without touching the state; the fixture still holds the services.
    state.reset();
    services->importAnswer.complete(false);
    ASSERT_TRUE(paste.done());
    EXPECT_FALSE(paste.failed());
}

TEST_F(ErrorAlertDialogStateTest, AChatLinkThatCannotBeOpenedShowsItsError)
{
    services->chat = QUrl(QStringLiteral("https://t.me/support"));
    EXPECT_TRUE(state->hasTelegram());
    // A plain "no" from the opener and a platform error must look the same to the user.
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "platform error" : "opener said no");
        services->renew();
        Started<> open(state->_openTelegram());
        if (throws) {
            services->openAnswer.fail(std::make_exception_ptr(veltra::PlatformException(QStringLiteral("err"), QStringLiteral("no app"))));
        } else {
            services->openAnswer.complete(false);
        }
        ASSERT_TRUE(open.done());
        EXPECT_FALSE(open.failed());
        EXPECT_EQ(state->errorKey(), QStringLiteral("endpointTelegramError"));
    }
    // The error of the last failed round is still shown here, so the next check proves that a new
    // attempt clears it before any answer comes.
    services->renew();
    Started<> opened(state->_openTelegram());
    EXPECT_EQ(state->errorKey(), QString()) << "cleared at the start of the opening";
    services->openAnswer.complete(true);
    EXPECT_EQ(state->errorKey(), QString());
    // Two failed attempts in the loop plus this one; renewing the services keeps the list.
    EXPECT_EQ(services->opened.size(), 3);
}

}  // namespace
