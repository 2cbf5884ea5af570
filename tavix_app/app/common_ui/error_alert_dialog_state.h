#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tavix {

class RecoveryDialogServices;

// The recovery actions of the error dialog: paste a recovery code, open the support chat. Created
// with the dialog (clearing the store's flags), gone with it; an answer that arrives later is dropped.
class ErrorAlertDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorKey READ errorKey NOTIFY changed)
    Q_PROPERTY(bool hasTelegram READ hasTelegram NOTIFY changed)

public:
    // The services of the locator.
    explicit ErrorAlertDialogState(QObject* parent = nullptr);
    ErrorAlertDialogState(std::shared_ptr<RecoveryDialogServices> services, QObject* parent = nullptr);

    bool busy() const;
    // The text key of the error shown under the message; empty for none.
    QString errorKey() const;
    bool hasTelegram() const;

    Q_INVOKABLE void pasteCode();
    Q_INVOKABLE void openTelegram();

    // The running paste or chat opening (tests await it).
    QCoro::Task<> _pasteCode();
    QCoro::Task<> _openTelegram();

signals:
    void changed();
    // The code led to a working API base: the view closes the dialog, then runs its completion.
    void accepted();

private:
    void setBusy(bool busy);
    void setOwnError(const QString& key);

    std::shared_ptr<RecoveryDialogServices> m_services;
    bool m_busy = false;
    QString m_ownError;
};

}  // namespace tavix
