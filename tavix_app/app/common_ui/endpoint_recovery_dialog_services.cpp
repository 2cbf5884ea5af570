/*
 * Adapts the endpoint store, the clipboard and the link launcher to the interface the recovery
 * dialog works with. Flags and the chat address are read straight from the store on each call, so
 * no copy here can go stale. The store's three change signals are merged into flagsChanged, after
 * which a listener reads the flags again.
 */
#include "tavix_app/app/common_ui/endpoint_recovery_dialog_services.h"

#include "tavix_app/app/endpoints/endpoint_store.h"
#include "tavix_app/app/logic/url_launcher.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tavix {

EndpointRecoveryDialogServices::EndpointRecoveryDialogServices(std::shared_ptr<EndpointStore> store,
                                                               std::shared_ptr<UrlLauncher> launcher, QObject* parent)
    : RecoveryDialogServices(parent), m_store(std::move(store)), m_launcher(std::move(launcher))
{
    // Passing this as the receiver ends the connections with this object, which matters because
    // the shared store may outlive it.
    for (auto signal : {&EndpointStore::isLoadingChanged, &EndpointStore::isCodeInvalidChanged,
                        &EndpointStore::isConnectionFailedChanged}) {
        connect(m_store.get(), signal, this, &RecoveryDialogServices::flagsChanged);
    }
}

bool EndpointRecoveryDialogServices::isLoading() const
{
    return m_store->isLoading();
}

bool EndpointRecoveryDialogServices::isCodeInvalid() const
{
    return m_store->isCodeInvalid();
}

bool EndpointRecoveryDialogServices::isConnectionFailed() const
{
    return m_store->isConnectionFailed();
}

QUrl EndpointRecoveryDialogServices::telegramUrl() const
{
    return m_store->telegramUrl();
}

void EndpointRecoveryDialogServices::reset()
{
    m_store->reset();
}

void EndpointRecoveryDialogServices::clearError()
{
    m_store->clearError();
}

QCoro::Task<bool> EndpointRecoveryDialogServices::importCode(QString code)
{
    // The coroutine's own reference keeps the store alive across the await, even if this object is
    // destroyed meanwhile; the code is taken by value for the same reason.
    const std::shared_ptr<EndpointStore> store = m_store;
    co_return co_await store->importCode(std::move(code));
}

QCoro::Task<std::optional<QString>> EndpointRecoveryDialogServices::clipboardText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A clipboard holding only an image gives nullopt, which stays distinct from an empty text.
    if (data == nullptr || !data->hasText()) {
        co_return std::nullopt;
    }
    co_return data->text();
}

QCoro::Task<bool> EndpointRecoveryDialogServices::openExternal(QUrl url)
{
    // Held locally for the same reason as the store in importCode.
    const std::shared_ptr<UrlLauncher> launcher = m_launcher;
    co_return co_await launcher->launch(std::move(url));
}

}  // namespace tavix
