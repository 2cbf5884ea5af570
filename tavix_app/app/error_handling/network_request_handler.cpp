/*
 * Sorts a failed remote call into a forced re-login, the caller's own handler, an error dialog or
 * silence. Connection failures first raise a gate flag, which the dialog's completion, a finished
 * recovery, a dialog that cannot be shown or a call from outside lowers again. The dialog runs in
 * its own spawned coroutine, so handleFailure does not wait for the user. Since callbacks and
 * coroutines here can outlast the handler, those that write members after a wait check a liveness
 * token first.
 */
#include "tavix_app/app/error_handling/network_request_handler.h"

#include "shared/async/spawn.h"
#include "shared/log/log.h"
#include "tavix_app/app/error_handling/error_dialog_actions.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/l10n/app_localizations.h"

#include <exception>
#include <memory>

namespace tavix {

namespace {

struct DialogTexts {
    QString title;
    QString message;
};

// The dialog a failure shows, or none when it goes to the caller's handler or is silent.
std::optional<DialogTexts> dialogFor(RemoteExceptionKind kind, bool hasOnError, bool noInternetForTimeout,
                                     const AppLocalizations& l)
{
    // There is no default label, so a compiler's switch warning can point at a kind added later.
    switch (kind) {
    case RemoteExceptionKind::noInternet:
    case RemoteExceptionKind::network:
        return DialogTexts{l.errorNoInternetTitle(), l.errorNoInternetMessage()};
    case RemoteExceptionKind::timeout:
        // The caller chooses how a timeout is worded: with the flag set it reads as missing
        // internet, otherwise it gets its own texts.
        if (noInternetForTimeout) {
            return DialogTexts{l.errorNoInternetTitle(), l.errorNoInternetMessage()};
        }
        return DialogTexts{l.errorTimeoutExceptionTitle(), l.errorTimeoutExceptionMessage()};
    case RemoteExceptionKind::badCertificate:
        return DialogTexts{l.errorNoBackendConnectionTitle(), l.errorNoBackendConnectionMessage()};
    case RemoteExceptionKind::serverDefined:
    case RemoteExceptionKind::serverUndefined:
        if (hasOnError) {
            return std::nullopt;
        }
        return DialogTexts{l.errorNoBackendConnectionTitle(), l.errorNetworkConnectionMessage()};
    case RemoteExceptionKind::cancellation:
    // A cancellation stays silent, and a failed token refresh leads to a re-login instead of a
    // dialog.
    case RemoteExceptionKind::refreshTokenFailed:
        return std::nullopt;
    case RemoteExceptionKind::invalidResponse:
    case RemoteExceptionKind::unknown:
        if (hasOnError) {
            return std::nullopt;
        }
        return DialogTexts{l.errorUnknownExceptionTitle(), l.errorUnknownExceptionMessage()};
    }
    return std::nullopt;
}

}  // namespace

NetworkRequestHandler::NetworkRequestHandler(Collaborators collaborators)
    : m_collaborators(std::move(collaborators))
{
}

QCoro::Task<> NetworkRequestHandler::handleFailure(RemoteException exception, OnError onError,
                                                   bool useNoInternetErrorForTimeout)
{
    const RemoteExceptionKind kind = exception.kind();
    // Before any await: calls started from here on are skipped.
    if (isConnectionKind(kind)) {
        m_isErrorDialogShowing = true;
    }
    // Tested before the caller's handler, so onError is not told about a failed token refresh.
    if (kind == RemoteExceptionKind::refreshTokenFailed) {
        co_await _forceReauth();
        co_return;
    }
    const bool hasOnError = static_cast<bool>(onError);
    // Connection failures pass by the handler and go on to the dialog. Any other kind that gets
    // here, cancellation included, ends with the handler if there is one.
    if (hasOnError && !isConnectionKind(kind)) {
        onError(exception);
        co_return;
    }
    if (kind == RemoteExceptionKind::cancellation) {
        co_return;
    }
    // The texts of the language current now, not when the call started.
    const AppLocalizations* texts = AppLocalizations::of();
    if (!texts) {
        dialogUnavailable(QStringLiteral("no localized texts yet"));
        co_return;
    }
    if (const auto dialog = dialogFor(kind, hasOnError, useNoInternetErrorForTimeout, *texts)) {
        _showErrorAlertDialog(dialog->message, dialog->title);
    }
}

void NetworkRequestHandler::_showErrorAlertDialog(const QString& message, const QString& title)
{
    NavigationService* navigation = m_collaborators.navigation;
    // Without a place to show the dialog no completion would ever run, so the gate is lowered
    // right away.
    if (!navigation || !navigation->hasOverlayHost()) {
        dialogUnavailable(title);
        return;
    }
    spawn(showErrorDialog(message, title), QStringLiteral("NetworkRequestHandler"));
}

QCoro::Task<> NetworkRequestHandler::showErrorDialog(QString message, QString title)
{
    // Shared by the dialog's two actions and the re-show predicate of this one call.
    auto recoveryDismissed = std::make_shared<bool>(false);
    // Decided once per failure, so a dialog shown again keeps its recovery part. An unset
    // canImportEndpoint counts as "not allowed".
    const bool recovery =
        m_isErrorDialogShowing && m_collaborators.canImportEndpoint && m_collaborators.canImportEndpoint();

    NavigationService::DialogBuilder builder;
    NavigationService::Predicate reshowWhile;
    // Deleted later, not with this frame: an accepted code closes the dialog (which ends this sequence at
    // once) and only then runs the recovery completion on the same object.
    std::unique_ptr<ErrorDialogActions, void (*)(ErrorDialogActions*)> actions(nullptr, [](ErrorDialogActions* a) {
        a->deleteLater();
    });
    if (recovery) {
        // Dismissing only stops the re-show; lowering the gate is left to the completion below.
        actions.reset(new ErrorDialogActions([recoveryDismissed]() { *recoveryDismissed = true; },
                                             [this, alive = m_alive.token(), recoveryDismissed]() {
                                                 *recoveryDismissed = true;
                                                 // The shared flag is valid even after the handler is
                                                 // gone, but the member is not.
                                                 if (alive) {
                                                     m_isErrorDialogShowing = false;
                                                 }
                                             }));
        // The captured target is a bare pointer. It stays valid while the dialog sequence runs
        // because this coroutine's frame holds the owner across the co_await.
        builder = [title, message, target = actions.get()]() {
            return DialogRequest{NavigationService::errorDialogComponent,
                                 {{QStringLiteral("title"), title},
                                  {QStringLiteral("message"), message},
                                  {QStringLiteral("recovery"), QVariant::fromValue<QObject*>(target)}},
                                 true};
        };
        // Stays true until one of the two actions is used, so a dialog closed in another way may
        // come back. Without recovery the predicate is left empty.
        reshowWhile = [recoveryDismissed]() { return !*recoveryDismissed; };
    }
    // The dialog may outlive this handler (a new composition at sign-out, the end of the program).
    std::function<void()> completion = [this, alive = m_alive.token()]() {
        if (alive) {
            m_isErrorDialogShowing = false;
        }
    };
    // The title comes before the message here, the reverse of this class's own functions. Both are
    // strings, so a mix-up would still compile.
    co_await m_collaborators.navigation->showErrorDialog(title, message, std::move(completion), std::move(builder),
                                                         std::move(reshowWhile));
}

void NetworkRequestHandler::dialogUnavailable(const QString& reason)
{
    // Nothing could clear the gate later: every wrapped call would be skipped until the next connect.
    m_isErrorDialogShowing = false;
    Log::w(QStringLiteral("An error dialog could not be shown (no navigator yet): ") + reason);
}

QCoro::Task<> NetworkRequestHandler::_forceReauth()
{
    // When several calls fail on the token together, the first one starts the re-login and the
    // rest return without waiting for it.
    if (_isReauthInProgress) {
        co_return;
    }
    _isReauthInProgress = true;
    // Taken before the wait, because the handler may be gone when the re-login ends.
    const LivenessToken alive = m_alive.token();
    std::exception_ptr failure;
    try {
        co_await m_collaborators.forceReauth();
    } catch (...) {
        // Kept for later so that the flag is cleared on failure as well; left set, it would make
        // every later re-login return at once.
        failure = std::current_exception();
    }
    if (alive) {
        _isReauthInProgress = false;
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void NetworkRequestHandler::reset()
{
    m_isErrorDialogShowing = false;
    _isReauthInProgress = false;
}

}  // namespace tavix
