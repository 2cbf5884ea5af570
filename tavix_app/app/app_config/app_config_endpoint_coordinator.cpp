/*
 * Makes the store forget its configuration and load it again when the endpoint service reports a
 * changed API base, from initialize() until this object is destroyed.
 */
#include "tavix_app/app/app_config/app_config_endpoint_coordinator.h"

#include "tavix_app/app/app_config/app_config_source.h"
#include "tavix_app/app/endpoints/endpoint_service.h"

#include "shared/async/spawn.h"

namespace tavix {

AppConfigEndpointCoordinator::AppConfigEndpointCoordinator(EndpointService& endpoints, AppConfigSource& store)
    : m_endpoints(&endpoints), m_store(&store)
{
}

AppConfigEndpointCoordinator::~AppConfigEndpointCoordinator()
{
    QObject::disconnect(m_subscription);
}

void AppConfigEndpointCoordinator::initialize()
{
    if (m_subscription) {
        return;
    }
    // The store is the context object, so Qt drops the connection when the store dies; the lambda
    // holds the store, not this.
    m_subscription = QObject::connect(&m_endpoints->changes(), &ApiBaseChanges::changed, m_store, [store = m_store]() {
        store->invalidate();
        spawn(store->refresh(), QStringLiteral("AppConfigEndpointCoordinator.changed"));
    });
}

}  // namespace tavix
