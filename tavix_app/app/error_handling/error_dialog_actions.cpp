/*
 * Connects the buttons of a recovery dialog with two callbacks given at construction. Both are
 * called without a check, so neither may be empty.
 */
#include "tavix_app/app/error_handling/error_dialog_actions.h"

#include "tavix_app/app/logic/dialog_session.h"

namespace tavix {

ErrorDialogActions::ErrorDialogActions(std::function<void()> dismissRecovery, std::function<void()> restart,
                                       QObject* parent)
    : QObject(parent), m_dismissRecovery(std::move(dismissRecovery)), m_restart(std::move(restart))
{
}

void ErrorDialogActions::dismiss(QObject* dialog)
{
    // Runs before the close, so that whoever decides about showing the dialog again already sees
    // the dismissal. If the object is null or not a DialogSession, this is all that happens.
    m_dismissRecovery();
    if (auto* session = qobject_cast<DialogSession*>(dialog)) {
        session->close();
    }
}

void ErrorDialogActions::recoveryCompleted()
{
    m_restart();
}

}  // namespace tavix
