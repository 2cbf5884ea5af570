#pragma once

#include "shared/state/liveness.h"
#include "tavix_app/app/logic/vpn/request_failure_handler.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace tavix {

class NavigationService;

// Turns the failure side of a wrapped remote call into what the user sees: one error dialog for
// connection failures (with the endpoint recovery when importing is allowed), one forced re-login when
// the token refresh failed, else the caller's handler or a generic dialog. One object in the locator.
class NetworkRequestHandler final : public RequestFailureHandler {
public:
    using ErrorCallback = OnError;

    struct Collaborators {
        NavigationService* navigation = nullptr;
        // EndpointStore::canImport
        std::function<bool()> canImportEndpoint;
        // UserService::forceReauth
        std::function<QCoro::Task<>()> forceReauth;
    };

    explicit NetworkRequestHandler(Collaborators collaborators);

    // A connection failure is being reported: its dialog is pending or open. While set, no wrapped call
    // starts. The connection service clears it at every connect attempt.
    bool isErrorDialogShowing() const override { return m_isErrorDialogShowing; }
    void setErrorDialogShowing(bool showing) override { m_isErrorDialogShowing = showing; }
    bool _isReauthInProgress = false;

    // The failure side of a wrapped call (handle<T> is the one entry).
    QCoro::Task<> handleFailure(RemoteException exception, OnError onError, bool useNoInternetErrorForTimeout) override;

    // Shows the error dialog of one failure and returns at once; the dialog runs on its own.
    void _showErrorAlertDialog(const QString& message, const QString& title);

    // At most one re-login at a time; a later caller returns at once. A failure is rethrown.
    QCoro::Task<> _forceReauth();

    // Both flags back to their start (tests).
    void reset();

private:
    QCoro::Task<> showErrorDialog(QString message, QString title);
    void dialogUnavailable(const QString& reason);

    Collaborators m_collaborators;
    bool m_isErrorDialogShowing = false;
    Liveness m_alive;
};

}  // namespace tavix
