/*
 * Lets a test play the user and the backend behind the recovery dialog. An action records its
 * input and then waits on a completion, which the test settles through an answer method or
 * directly; the flag getters return public fields. Writing a field directly emits nothing, so the
 * test must emit flagsChanged itself if the dialog should notice.
 */
#pragma once

#include "shared/async/completion.h"
#include "tavix_app/app/common_ui/recovery_dialog_services.h"

#include <QStringList>
#include <QVariant>

namespace tavix::testing {

// The recovery dialog's services with answers the test gives: the clipboard, the import and the
// link opener wait on their completions; the flags are set directly.
class FakeRecoveryDialogServices final : public RecoveryDialogServices {
public:
    bool loading = false;
    bool codeInvalid = false;
    bool connectionFailed = false;
    QUrl chat;
    int resets = 0;
    int clearedErrors = 0;
    QStringList importedCodes;
    QList<QUrl> opened;
    Completion<std::optional<QString>> clipboard;
    Completion<bool> importAnswer;
    Completion<bool> openAnswer;

    bool isLoading() const override { return loading; }
    bool isCodeInvalid() const override { return codeInvalid; }
    bool isConnectionFailed() const override { return connectionFailed; }
    QUrl telegramUrl() const override { return chat; }
    void reset() override
    {
        // Does the same to the flags as clearError but has its own counter, so a test can tell
        // which one was called. The loading flag is left as it is.
        ++resets;
        codeInvalid = false;
        connectionFailed = false;
        emit flagsChanged();
    }
    void clearError() override
    {
        ++clearedErrors;
        codeInvalid = false;
        connectionFailed = false;
        emit flagsChanged();
    }
    QCoro::Task<bool> importCode(QString code) override
    {
        importedCodes << code;
        co_return co_await importAnswer;
    }
    QCoro::Task<std::optional<QString>> clipboardText() override { co_return co_await clipboard; }
    QCoro::Task<bool> openExternal(QUrl url) override
    {
        opened << url;
        co_return co_await openAnswer;
    }

    // Fresh answers for the next action.
    void renew()
    {
        // A completion stays settled once answered, so without this the next action would get the
        // previous answer immediately.
        clipboard = {};
        importAnswer = {};
        openAnswer = {};
    }
    void answerClipboard(const QVariant& text)
    {
        // A null variant means the clipboard has no text; a non-null one is delivered as a string,
        // even if that string is empty.
        clipboard.complete(text.isNull() ? std::nullopt : std::optional<QString>(text.toString()));
    }
    void answerImport(bool accepted, bool markInvalid = false)
    {
        // The flag is set and announced before the import finishes, so code resumed by the answer
        // already sees it. Passing false and true gives a rejected code marked invalid; false
        // alone gives a rejection without that mark.
        codeInvalid = markInvalid;
        emit flagsChanged();
        importAnswer.complete(accepted);
    }
    void setChat(const QString& url)
    {
        chat = QUrl(url);
        emit flagsChanged();
    }
};

}  // namespace tavix::testing
