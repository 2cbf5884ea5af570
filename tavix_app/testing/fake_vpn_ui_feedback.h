#pragma once

#include "shared/async/completion.h"
#include "tavix_app/app/logic/vpn/vpn_ui_feedback.h"

#include <QList>

#include <deque>

namespace tavix::testing {

// Records what would be shown, by key; confirmations answer from a queue (false when empty).
class FakeVpnUiFeedback final : public VpnUiFeedback {
public:
    struct SnackBar {
        QString key;
        QStringList arguments;
        bool isError = true;
        bool operator==(const SnackBar&) const = default;
    };

    void showSnackBar(const QString& key, const QStringList& arguments, bool isError) override
    {
        snackBars.append(SnackBar{key, arguments, isError});
    }

    // Recorded as a snack bar whose key is the text.
    void showMessage(const QString& text, bool isError) override { snackBars.append(SnackBar{text, {}, isError}); }

    // "key" or "key(argument, ...)".
    QString text(const QString& key, const QStringList& arguments) const override
    {
        return arguments.isEmpty() ? key : key + u'(' + arguments.join(QStringLiteral(", ")) + u')';
    }

    QCoro::Task<bool> confirm(DialogRequest dialog) override
    {
        dialogs.append(dialog.component);
        requests.append(dialog);
        co_await answerGate;
        bool answer = false;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }

    // The fallback key; none for a cancellation.
    std::optional<QString> parseRemoteError(const RemoteException& error, const QString& fallbackKey) override
    {
        if (error.kind() == RemoteExceptionKind::cancellation) {
            return std::nullopt;
        }
        return fallbackKey;
    }

    QString languageCode() const override { return language; }

    // The keys shown so far, in order.
    QStringList keys() const
    {
        QStringList result;
        for (const SnackBar& bar : snackBars) {
            result.append(bar.key);
        }
        return result;
    }

    QList<SnackBar> snackBars;
    QStringList dialogs;
    QList<DialogRequest> requests;
    // Confirmations answer once it completes (at once by default).
    Completion<> answerGate = [] {
        Completion<> open;
        open.complete();
        return open;
    }();
    std::deque<bool> answers;
    QString language = QStringLiteral("EN");
};

}  // namespace tavix::testing
