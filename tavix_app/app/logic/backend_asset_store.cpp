/*
 * Counts changes of the API base, so that bound views know when to ask for their addresses again.
 * The addresses themselves are not stored: each lookup goes to the service.
 */
#include "tavix_app/app/logic/backend_asset_store.h"

#include "tavix_app/app/logic/backend_asset_service.h"

#include "domain/src/repositories/endpoint_connection_repository.h"
#include "shared/state/action_scope.h"

namespace tavix {

BackendAssetStore::BackendAssetStore(std::shared_ptr<BackendAssetService> service, ApiBaseChanges& changes,
                                     QObject* parent)
    : QObject(parent), m_service(std::move(service))
{
    _subscription = connect(&changes, &ApiBaseChanges::changed, this, [this]() {
        runInAction([&]() { setState(m_revision, m_revision + 1, [this]() { emit revisionChanged(); }); });
    });
}

BackendAssetStore::~BackendAssetStore() = default;

QString BackendAssetStore::resolve(const QString& path) const
{
    return m_service->resolve(path);
}

void BackendAssetStore::dispose()
{
    // The revision stops rising from here on, while lookups keep working.
    disconnect(_subscription);
}

}  // namespace tavix
