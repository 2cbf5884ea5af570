/*
 * Drives the error dialog's recovery actions and merges two sources of state: its own busy flag
 * and error key, and the flags of the services. Both actions clear old errors, await the services,
 * then report through changed or accepted. The dialog may be destroyed during an await, so each
 * coroutine holds the services itself and checks a QPointer before touching members again. Without
 * registered services the actions do nothing.
 */
#include "tavix_app/app/common_ui/error_alert_dialog_state.h"

#include "shared/async/spawn.h"
#include "shared/config/service_locator.h"
#include "engine/include/veltra/method_channel.h"
#include "tavix_app/app/common_ui/recovery_dialog_services.h"

#include <QPointer>

namespace tavix {

namespace {
const QString invalidCode = QStringLiteral("endpointInvalidCode");
}  // namespace

ErrorAlertDialogState::ErrorAlertDialogState(QObject* parent)
    : ErrorAlertDialogState(serviceLocator().isRegistered<RecoveryDialogServices>()
                                ? serviceLocator().get<RecoveryDialogServices>()
                                : nullptr,
                            parent)
{
}

ErrorAlertDialogState::ErrorAlertDialogState(std::shared_ptr<RecoveryDialogServices> services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
    if (m_services) {
        // Reset comes before connect, so signals it raises do not reach this half-built object.
        m_services->reset();
        connect(m_services.get(), &RecoveryDialogServices::flagsChanged, this, &ErrorAlertDialogState::changed);
    }
}

bool ErrorAlertDialogState::busy() const
{
    // The own flag covers the clipboard read and isLoading the import, so together they span the
    // whole paste.
    return m_busy || (m_services && m_services->isLoading());
}

QString ErrorAlertDialogState::errorKey() const
{
    // The own error hides the services' flags, which is why both actions clear it before they
    // start.
    if (!m_ownError.isEmpty()) {
        return m_ownError;
    }
    if (m_services && m_services->isCodeInvalid()) {
        return invalidCode;
    }
    if (m_services && m_services->isConnectionFailed()) {
        return QStringLiteral("errorNetworkConnectionMessage");
    }
    return {};
}

bool ErrorAlertDialogState::hasTelegram() const
{
    return m_services && !m_services->telegramUrl().isEmpty();
}

void ErrorAlertDialogState::pasteCode()
{
    spawn(_pasteCode(), QStringLiteral("ErrorAlertDialog"));
}

void ErrorAlertDialogState::openTelegram()
{
    spawn(_openTelegram(), QStringLiteral("ErrorAlertDialog"));
}

QCoro::Task<> ErrorAlertDialogState::_pasteCode()
{
    if (!m_services) {
        co_return;
    }
    std::shared_ptr<RecoveryDialogServices> services = m_services;
    QPointer<ErrorAlertDialogState> self(this);
    setBusy(true);
    setOwnError({});
    services->clearError();
    bool isAccepted = false;
    try {
        const std::optional<QString> text = co_await services->clipboardText();
        if (self) {
            setBusy(false);  // the store's loading flag covers the import
        }
        // A clipboard without text is imported as an empty string, leaving the verdict to the
        // services. The import goes ahead even when the dialog is already gone.
        isAccepted = co_await services->importCode(text.value_or(QString()));
    } catch (const veltra::PlatformException&) {
        isAccepted = false;
    }
    // From here on members are used, so a destroyed dialog has to leave first.
    if (!self) {
        co_return;
    }
    if (isAccepted) {
        emit accepted();
        co_return;
    }
    // Needed when reading the clipboard threw before the flag was lowered above; otherwise it
    // changes nothing.
    setBusy(false);
    if (services->isCodeInvalid()) {
        co_return;
    }
    // A refusal that set neither flag, such as a platform exception from the clipboard, would show
    // no error at all, so it is reported as an invalid code.
    if (!services->isConnectionFailed()) {
        setOwnError(invalidCode);
    }
}

QCoro::Task<> ErrorAlertDialogState::_openTelegram()
{
    if (!m_services) {
        co_return;
    }
    std::shared_ptr<RecoveryDialogServices> services = m_services;
    QPointer<ErrorAlertDialogState> self(this);
    services->clearError();
    setOwnError({});
    bool opened = false;
    try {
        opened = co_await services->openExternal(services->telegramUrl());
    } catch (const veltra::PlatformException&) {
        opened = false;
    }
    // A failed launch and a thrown platform exception end in the same message; success shows
    // nothing.
    if (!opened && self) {
        setOwnError(QStringLiteral("endpointTelegramError"));
    }
}

void ErrorAlertDialogState::setBusy(bool busy)
{
    if (m_busy != busy) {
        m_busy = busy;
        emit changed();
    }
}

void ErrorAlertDialogState::setOwnError(const QString& key)
{
    if (m_ownError != key) {
        m_ownError = key;
        emit changed();
    }
}

}  // namespace tavix
