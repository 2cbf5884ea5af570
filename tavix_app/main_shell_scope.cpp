/*
 * Assembles the stores that live with the main shell. Each helper returns a ScopedProvider whose
 * create callback looks up its services in the locator when it runs, and the constructor hands
 * these providers to RouteScope in a fixed order. The main store is shared through the locator,
 * while the VPN, user, history and device stores are made anew. After construction,
 * onLocationShown keeps the background flag in step with the route on show.
 */
#include "tavix_app/main_shell_scope.h"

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
#include "tavix_app/app/common_ui/app_vpn_ui_feedback.h"
#include "tavix_app/app/logic/frame_scheduler.h"
#include "tavix_app/app/logic/main_service.h"
#include "tavix_app/app/logic/main_store.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/app/logic/user_store.h"
#include "tavix_app/app/logic/vpn/vpn_service.h"
#include "tavix_app/app/logic/vpn/vpn_store.h"
#include "tavix_app/app/logic/vpn/request_failure_handler.h"
#include "tavix_app/route_table.h"

namespace tavix {

namespace {

// The signed-in stores exist once the application's services are registered (not in the
// router's own tests).
bool servicesRegistered(const ServiceLocator& l)
{
    return l.isRegistered<MainStore>() && l.isRegistered<CatalogService>() && l.isRegistered<AppUseCases>()
        && l.isRegistered<FrameScheduler>();
}

ScopedProvider mainStoreProvider(ServiceLocator& l)
{
    // The locator is captured by reference, here and in the other providers, so it must outlive
    // every call of the callback.
    auto create = [&l](RouteScope&) -> QObject* {
        auto store = l.get<MainStore>();
        // The initialisation is started but not awaited, so the store can be handed out while it
        // is still running.
        spawn(store->init(), QStringLiteral("MainStore.init"));
        // The local shared pointer ends here; the raw pointer stays valid only as long as the
        // locator keeps its own share.
        return store.get();
    };
    // No dispose callback, and the last field is false, unlike for the stores made with new below:
    // this one belongs to the locator, not to the scope.
    return ScopedProvider{QStringLiteral("mainStore"), create, {}, false};
}

// The feedback a shell's VPN store reports to, released with the store (as its child, after the
// store's own destructor).
class VpnFeedbackHolder final : public QObject {
public:
    AppVpnUiFeedback feedback{navigationService()};
};

ScopedProvider vpnStoreProvider(ServiceLocator& l)
{
    auto create = [&l](RouteScope&) -> QObject* {
        // Owned by a unique_ptr until the store exists, so it is freed if a lookup or the store's
        // constructor throws.
        auto holder = std::make_unique<VpnFeedbackHolder>();
        // A refused automatic server switches the sidebar to the servers entry.
        std::weak_ptr<MainService> main = l.get<MainService>();
        // The weak pointer keeps the callback from prolonging the service's life; once the service
        // is gone, the call does nothing.
        auto openServers = [main]() {
            if (const auto service = main.lock()) {
                service->setNavigationBlock(SidebarItems::servers, 1);
            }
        };
        auto* store = new VpnStore(*l.get<VpnService>(), *l.get<VpnAccount>(), openServers, holder->feedback,
                                   *l.get<TimerService>());
        // The store was given a reference to the feedback inside the holder, so the holder must
        // not die with this function. It can only become a child once the store has been built.
        holder.release()->setParent(store);
        return store;
    };
    return ScopedProvider{QStringLiteral("vpnStore"), create, {}, true};
}

ScopedProvider userStoreProvider(ServiceLocator& l, const QString& emailAfterRegistration)
{
    // The e-mail is captured by value because the callback may run after the caller's string has
    // gone.
    auto create = [&l, emailAfterRegistration](RouteScope&) -> QObject* {
        // The collaborators are plain pointers, so this struct gives the store no share in the
        // services' lifetime.
        return new UserStore(UserStore::Collaborators{l.get<UserService>().get(), l.get<VpnService>().get(),
                                                      l.get<MainService>().get(), &navigationService(),
                                                      l.get<TimerService>().get(), l.get<FrameScheduler>().get()},
                             emailAfterRegistration);
    };
    return ScopedProvider{QStringLiteral("userStore"), create, {}, true};
}

ScopedProvider connectionHistoryProvider(ServiceLocator& l)
{
    auto create = [&l](RouteScope&) -> QObject* {
        const AppUseCases useCases = *l.get<AppUseCases>();
        auto catalog = l.get<CatalogService>();
        // The countries are passed as a callback that holds the catalog, so the service reads the
        // list when it needs it and not a snapshot from this moment.
        auto service = std::make_shared<ConnectionHistoryService>(
            useCases.fetchConnectionHistory, l.get<RequestFailureHandler>(),
            [catalog]() { return catalog->allCountries(); });
        auto navigate = [](const QString& route) { navigationService().push(route); };
        return new ConnectionHistoryStore(service, l.get<TimerService>(),
                                          l.get<FrameScheduler>(), navigate);
    };
    // The scope knows its stores only as QObject. The cast is valid because this callback is
    // paired with the create above, which makes exactly this type.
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
        // The service is shared into the store, while navigation is the application's single
        // service, passed as an object.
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
    // The five stores are provided together or not at all.
    if (servicesRegistered(locator)) {
        provide(mainStoreProvider(locator));
        provide(vpnStoreProvider(locator));
        // The member was filled in the initialiser list from the route state that built the scope;
        // later routes do not change it.
        provide(userStoreProvider(locator, m_emailAfterRegistration));
        provide(connectionHistoryProvider(locator));
        provide(deviceSessionsProvider(locator));
    }
    // Independent of the check above: a scope without a billing hook simply gets no further
    // providers, and the hook's own order is kept.
    if (billing != nullptr) {
        for (const ScopedProvider& provider : billing->createProviders()) {
            provide(provider);
        }
    }
}

void MainShellScope::onLocationShown(const RouteState& state)
{
    const bool isNotBackground = extras::flag(extras::asMap(state.extra).value(QStringLiteral("isNotBackground")));
    // Signals only a real change, and stores the value first so that a handler reading the
    // property gets the new one.
    if (isNotBackground != m_isNotBackground) {
        m_isNotBackground = isNotBackground;
        emit isNotBackgroundChanged();
    }
}

}  // namespace tavix
