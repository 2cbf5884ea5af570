/*
 * Runs the import of a recovery code in two steps, acceptance by the service and then a connection
 * check, and publishes progress and outcome as three flags. A rejected code and a failed
 * connection set different flags, and a new attempt clears both. The last accepted code is
 * remembered, so repeating it only checks the connection again.
 */
#include "tavix_app/app/endpoints/endpoint_store.h"

#include "tavix_app/app/endpoints/endpoint_service.h"

#include "shared/state/action_scope.h"

#include <QPointer>

namespace tavix {

EndpointStore::EndpointStore(std::shared_ptr<EndpointService> service, QObject* parent)
    : QObject(parent), m_service(std::move(service))
{
}

QCoro::Task<> EndpointStore::initialize()
{
    return m_service->initialize();
}

bool EndpointStore::canImport() const
{
    return m_service->canImport();
}

QString EndpointStore::panelOrigin() const
{
    return m_service->panelOrigin();
}

QUrl EndpointStore::telegramUrl() const
{
    return m_service->telegramUrl();
}

QCoro::Task<bool> EndpointStore::importCode(QString code)
{
    // The store can be destroyed during either wait, so members are touched afterwards only if
    // this pointer is still set.
    QPointer<EndpointStore> self(this);
    runInAction([&]() {
        setLoading(true);
        setCodeInvalid(false);
        setConnectionFailed(false);
    });
    try {
        code = code.trimmed();
        // The optional starts empty and differs from any string, so the first code goes to the
        // service. After "ABC" was accepted, " ABC " is trimmed to the same text and skips the
        // import.
        if (_lastImportedCode != code) {
            const bool accepted = co_await m_service->importCode(code);
            if (!self) {
                co_return false;
            }
            if (!accepted) {
                runInAction([&]() {
                    setCodeInvalid(true);
                    setLoading(false);
                });
                co_return false;
            }
        }
        // Stored before the connection check, so a failed check can be retried without importing
        // again. A rejected code does not get here.
        _lastImportedCode = code;
        const bool working = co_await m_service->verifyConnection();
        if (!self) {
            // The result still goes to the caller although there are no flags left to update.
            co_return working;
        }
        runInAction([&]() { setConnectionFailed(!working); });
        setLoading(false);
        co_return working;
    } catch (...) {
        // An exception ends the loading state but sets neither error flag; the caller receives it.
        if (self) {
            setLoading(false);
        }
        throw;
    }
}

void EndpointStore::clearError()
{
    runInAction([&]() {
        setCodeInvalid(false);
        setConnectionFailed(false);
    });
}

void EndpointStore::reset()
{
    // The remembered code is kept too.
    clearError();
}

void EndpointStore::setLoading(bool value)
{
    setState(m_isLoading, value, [this]() { emit isLoadingChanged(); });
}

void EndpointStore::setCodeInvalid(bool value)
{
    setState(m_isCodeInvalid, value, [this]() { emit isCodeInvalidChanged(); });
}

void EndpointStore::setConnectionFailed(bool value)
{
    setState(m_isConnectionFailed, value, [this]() { emit isConnectionFailedChanged(); });
}

}  // namespace tavix
