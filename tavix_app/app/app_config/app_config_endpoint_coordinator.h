#pragma once

#include <QMetaObject>

namespace tavix {

class AppConfigSource;
class EndpointService;

// Reloads the configuration from each new working API base.
class AppConfigEndpointCoordinator final {
public:
    AppConfigEndpointCoordinator(EndpointService& endpoints, AppConfigSource& store);
    ~AppConfigEndpointCoordinator();
    AppConfigEndpointCoordinator(const AppConfigEndpointCoordinator&) = delete;
    AppConfigEndpointCoordinator& operator=(const AppConfigEndpointCoordinator&) = delete;

    // Subscribes once; later calls do nothing.
    void initialize();

private:
    EndpointService* m_endpoints;
    AppConfigSource* m_store;
    QMetaObject::Connection m_subscription;
};

}  // namespace tavix
