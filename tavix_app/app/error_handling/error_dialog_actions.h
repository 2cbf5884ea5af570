#pragma once

#include <QObject>

#include <functional>

namespace tavix {

// The two actions the handler hands to a recovery error dialog: OK (closes that dialog, no re-show) and
// the completion of a successful code import (wrapped calls may run again).
class ErrorDialogActions final : public QObject {
    Q_OBJECT

public:
    ErrorDialogActions(std::function<void()> dismissRecovery, std::function<void()> restart,
                       QObject* parent = nullptr);

    // Closes the given dialog session only, never a page.
    Q_INVOKABLE void dismiss(QObject* dialog);
    Q_INVOKABLE void recoveryCompleted();

private:
    std::function<void()> m_dismissRecovery;
    std::function<void()> m_restart;
};

}  // namespace tavix
