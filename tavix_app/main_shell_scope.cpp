#include "tavix_app/main_shell_scope.h"

#include "engine/include/veltra/engine.h"
#include "shared/async/spawn.h"
#include "shared/async/timer_service.h"
#include "shared/config/service_locator.h"
#include "tavix_app/app/catalog/catalog_service.h"
#include "tavix_app/app/devices/device_sessions_service.h"
#include "tavix_app/app/devices/device_sessions_store.h"
#include "tavix_app/app/history/connection_history_service.h"
#include "tavix_app/app/history/connection_history_store.h"
#include "tavix_app/app/logic/app_use_cases.h"
#include "tavix_app/app/logic/billing_hook.h"
#include "tavix_app/app/logic/engine_frame_scheduler.h"
#include "tavix_app/app/logic/main_store.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/vpn/request_failure_handler.h"
#include "tavix_app/route_table.h"

namespace tavix {

namespace {

// The signed-in stores exist once the application's services are registered (not in the
// router's own tests).
bool servicesRegistered(const ServiceLocator& l)
{
    return l.isRegistered<MainStore>() && l.isRegistered<CatalogService>() && l.isRegistered<AppUseCases>()
        && veltra::Engine::instance() != nullptr;
}

ScopedProvider mainStoreProvider(ServiceLocator& l)
{
    auto create = [&l](RouteScope&) -> QObject* {
        auto store = l.get<MainStore>();
        spawn(store->init(), QStringLiteral("MainStore.init"));
        return store.get();
    };
    return ScopedProvider{QStringLiteral("mainStore"), create, {}, false};
}

ScopedProvider connectionHistoryProvider(ServiceLocator& l)
{
    auto create = [&l](RouteScope&) -> QObject* {
        const AppUseCases useCases = *l.get<AppUseCases>();
        auto catalog = l.get<CatalogService>();
        auto service = std::make_shared<ConnectionHistoryService>(
            useCases.fetchConnectionHistory, l.get<RequestFailureHandler>(),
            [catalog]() { return catalog->allCountries(); });
        auto navigate = [](const QString& route) { navigationService().push(route); };
        return new ConnectionHistoryStore(service, l.get<TimerService>(),
                                          std::make_shared<EngineFrameScheduler>(*veltra::Engine::instance()), navigate);
    };
    auto dispose = [](QObject* store) { static_cast<ConnectionHistoryStore*>(store)->dispose(); };
    return ScopedProvider{QStringLiteral("connectionHistoryStore"), create, dispose, true};
}

ScopedProvider deviceSessionsProvider(ServiceLocator& l)
{
    auto create = [&l](RouteScope&) -> QObject* {
        const AppUseCases useCases = *l.get<AppUseCases>();
        auto service = std::make_shared<DeviceSessionsService>(
            DeviceSessionsService::UseCases{useCases.fetchDeviceSessions, useCases.deleteDeviceSession,
                                            useCases.deleteOtherDeviceSessions},
            l.get<RequestFailureHandler>());
        return new DeviceSessionsStore(service, navigationService());
    };
    auto dispose = [](QObject* store) { static_cast<DeviceSessionsStore*>(store)->dispose(); };
    return ScopedProvider{QStringLiteral("deviceSessionsStore"), create, dispose, true};
}

}  // namespace

MainShellScope::MainShellScope(const RouteState& state, BillingHook* billing, QObject* parent)
    : RouteScope(shellKey, parent),
      m_emailAfterRegistration(extras::text(extras::asMap(state.extra), QStringLiteral("emailAfterRegistration")))
{
    // The providers, in this order (each store arrives with its own change):
    // 1. EndpointStore (service locator)
    // 2. LocaleStore (service locator)
    // 3. MainStore (service locator), MainStore::init on every creation
    // 4. a new VpnStore
    // 5. a new UserStore with the e-mail after registration
    // 6. a new ConnectionHistoryStore over a new ConnectionHistoryService, disposed with the scope
    // 7. a new DeviceSessionsStore over a new DeviceSessionsService, disposed with the scope
    // 8. the billing feature's providers
    ServiceLocator& locator = serviceLocator();
    if (servicesRegistered(locator)) {
        provide(mainStoreProvider(locator));
        provide(connectionHistoryProvider(locator));
        provide(deviceSessionsProvider(locator));
    }
    if (billing != nullptr) {
        for (const ScopedProvider& provider : billing->createProviders()) {
            provide(provider);
        }
    }
}

void MainShellScope::onLocationShown(const RouteState& state)
{
    const bool isNotBackground = extras::flag(extras::asMap(state.extra).value(QStringLiteral("isNotBackground")));
    if (isNotBackground != m_isNotBackground) {
        m_isNotBackground = isNotBackground;
        emit isNotBackgroundChanged();
    }
}

}  // namespace tavix
