#pragma once

#include "tavix_app/app/logic/app_event_bus.h"

namespace tavix {

class AppConfigSource;

// Reloads the configuration for the signed-in user; during a sign-out none is held.
class AppConfigAuthCoordinator final {
public:
    AppConfigAuthCoordinator(AppConfigSource& store, AppEventBus& bus);

    // Subscribes once; later calls do nothing.
    void initialize();

private:
    void onEvent(const AppEvent& event);

    AppConfigSource* m_store;
    AppEventBus* m_bus;
    AppEventBus::Subscription m_subscription;
};

}  // namespace tavix
