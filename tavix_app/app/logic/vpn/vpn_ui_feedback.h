#pragma once

#include "shared/errors/remote_exception.h"
#include "tavix_app/app/logic/dialog_session.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// What the VPN services show the user, by localization key, in the texts of the screen that is
// current. Without a screen (no UI yet, or none any more) nothing is shown.
class VpnUiFeedback {
public:
    virtual ~VpnUiFeedback() = default;

    // A snack bar with the text of `key`, the arguments filled into a message that takes them.
    virtual void showSnackBar(const QString& key, const QStringList& arguments = {}, bool isError = true) = 0;
    // A snack bar with a text made already (a parsed backend message).
    virtual void showMessage(const QString& text, bool isError = true) = 0;
    // The text of `key` with the arguments filled in; "" without a screen or for an unknown key.
    virtual QString text(const QString& key, const QStringList& arguments = {}) const = 0;
    // The dialog's answer; false when it was dismissed or could not be shown.
    virtual QCoro::Task<bool> confirm(DialogRequest dialog) = 0;
    // The message for a failed remote call, the text of `fallbackKey` when the failure names no
    // better one; none when nothing is to be shown (a cancellation, or no screen).
    virtual std::optional<QString> parseRemoteError(const RemoteException& error, const QString& fallbackKey) = 0;
    // The interface language's code in upper case ("EN", "RU").
    virtual QString languageCode() const = 0;
};

}  // namespace tavix
