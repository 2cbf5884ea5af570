/*
 * Fills a service locator with the application's services and stores, and builds part of them on
 * the spot. Lazy rows store a builder that runs at the first lookup; eager rows are constructed
 * during registration and pull in the lazy rows they depend on. configureInjection puts the VPN
 * service's row in place before it calls init, because init looks that service up. The builders
 * find their dependencies through a captured locator pointer, so the locator has to outlive them.
 * Objects passed on as references or raw pointers are not kept alive by the receiver: the
 * locator's rows, or a deleter, must hold them.
 */
#include "tavix_app/service_registration.h"

#include "data/src/dev/dev_config.h"
#include "data/src/endpoints/api_failover_service.h"
#include "data/src/repositories/source/preference/preferences_store.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "domain/src/repositories/auth_repository.h"
#include "domain/src/repositories/user_repository.h"
#include "domain/src/use_cases/app_config/fetch_app_config_use_case.h"
#include "domain/src/use_cases/client_log/clear_client_logs_use_case.h"
#include "domain/src/use_cases/client_log/read_client_log_buffer_use_case.h"
#include "domain/src/use_cases/client_log/read_client_log_device_id_use_case.h"
#include "domain/src/use_cases/client_log/save_client_log_use_case.h"
#include "domain/src/use_cases/client_log/send_client_logs_use_case.h"
#include "domain/src/use_cases/dev/verify_dev_password_use_case.h"
#include "domain/src/use_cases/endpoint/endpoint_use_case.h"
#include "engine/include/veltra/engine.h"
#include "shared/async/spawn.h"
#include "shared/async/timer_service.h"
#include "shared/log/log.h"
#include "shared/platform/connectivity_checker.h"
#include "tavix_app/app/app_config/app_config_auth_coordinator.h"
#include "tavix_app/app/app_config/app_config_endpoint_coordinator.h"
#include "tavix_app/app/app_config/app_config_service.h"
#include "tavix_app/app/app_config/app_config_store.h"
#include "tavix_app/app/catalog/catalog_service.h"
#include "tavix_app/app/catalog/catalog_store.h"
#include "tavix_app/app/client_logs/app_http_diagnostic_sink.h"
#include "tavix_app/app/client_logs/client_log_app_info_service.h"
#include "tavix_app/app/client_logs/client_log_delivery_coordinator.h"
#include "tavix_app/app/client_logs/client_log_export_service.h"
#include "tavix_app/app/client_logs/client_log_export_store.h"
#include "tavix_app/app/client_logs/client_log_service.h"
#include "tavix_app/app/client_logs/client_screen_log_tracker.h"
#include "tavix_app/app/common_ui/app_vpn_ui_feedback.h"
#include "tavix_app/app/common_ui/endpoint_recovery_dialog_services.h"
#include "tavix_app/app/endpoints/endpoint_service.h"
#include "tavix_app/app/endpoints/endpoint_store.h"
#include "tavix_app/app/error_handling/network_request_handler.h"
#include "tavix_app/app/logic/app_event_bus.h"
#include "tavix_app/app/logic/app_use_cases.h"
#include "tavix_app/app/logic/auth_service.h"
#include "tavix_app/app/logic/backend_asset_service.h"
#include "tavix_app/app/logic/channel_url_launcher.h"
#include "tavix_app/app/logic/locale_service.h"
#include "tavix_app/app/logic/locale_store.h"
#include "tavix_app/app/logic/main_service.h"
#include "tavix_app/app/logic/main_store.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/notification_service.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/app/logic/version_check_service.h"
#include "tavix_app/app/logic/vpn/qt_config_http_client.h"
#include "tavix_app/app/logic/vpn/singbox_vpn_engine.h"
#include "tavix_app/app/logic/vpn/vpn_account.h"
#include "tavix_app/app/logic/vpn/vpn_service.h"
#include "tavix_app/app/splash_page/app_splash_services.h"
#include "tavix_app/app/splash_page/splash_store.h"
#include "shared/platform/qt_host_lookup.h"
#include "tavix_app/router_desktop.h"
#include "veltra_singbox_client/src/desktop/singbox_desktop.h"

#include <tavix/build_settings.h>

#include <QLocale>

namespace tavix::app {

namespace {

const QString logName = QStringLiteral("ServiceRegistration");

// The VPN service over the engine client. The configuration download and the messages it shows
// are its own parts: they go after it.
std::shared_ptr<VpnService> makeVpnService(ServiceLocator& l)
{
    // Copied out of the returned pointer: AppUseCases is a factory row, so nothing else need hold
    // that object once this statement ends.
    const AppUseCases useCases = *l.get<AppUseCases>();
    const std::shared_ptr<AppEventBus> bus = l.get<AppEventBus>();
    const std::shared_ptr<ApiFailoverService> failover = l.get<ApiFailoverService>();
    const std::shared_ptr<SingboxDesktop> desktop = l.get<SingboxDesktop>();
    const std::shared_ptr<TimerService> timers = l.get<TimerService>();
    // The client takes the timer service by reference, which is one reason the deleter below holds
    // a share of the timers.
    auto http = std::make_shared<QtConfigHttpClient>(*timers);
    l.registerSingleton<QtConfigHttpClient>(http);  // for the session's end, which closes it
    auto feedback = std::make_shared<AppVpnUiFeedback>(navigationService());
    VpnService::Environment environment;
    // The environment carries raw pointers. The deleter below keeps the timers and the feedback
    // alive for the service; the request handler is not among its captures, so the locator's row
    // has to hold that one for as long as the service runs.
    environment.timers = timers.get();
    environment.requests = l.get<RequestFailureHandler>().get();
    environment.feedback = feedback.get();
    environment.connectivity = ConnectivityChecker::shared();
    // The factory shares ownership of the engine client but borrows the download client as a raw
    // pointer. That is enough because the factory is moved into the service with the environment,
    // and the deleter releases its share of the client only after the service is deleted.
    environment.engineFactory = [desktop, http = http.get()](AppEventSink& sink, auto onFault, auto onLog, auto onOptions,
                                                             auto onStatus) {
        return createVpnEngine(sink, std::move(onFault), std::move(onLog), std::move(onOptions), std::move(onStatus),
                               VpnEngineServices{desktop, http, {}});
    };
    // Created with plain new because the shared pointer below needs a custom deleter, which
    // make_shared cannot take. The VPN state callback holds its own share of the failover service,
    // so it stays callable for as long as the callback exists.
    auto* service = new VpnService(*bus, [failover](bool active) { failover->updateVpnState(active); }, useCases.vpn(),
                                   std::move(environment));
    // The captures do the work here: the deleter owns shares of the bus, the timers, the download
    // client and the feedback, and they are released no earlier than the delete returns. The
    // service can therefore still use them in its destructor. A dependency newly handed over by
    // reference or raw pointer needs a holder too, here or in the locator.
    return std::shared_ptr<VpnService>(service, [bus, timers, http, feedback](VpnService* vpn) { delete vpn; });
}

// A free coroutine rather than a coroutine lambda: the locator pointer is a parameter, so it is
// copied into the coroutine frame and does not depend on a closure that may be gone after a
// suspension. The shared pointer returned by the lookup lives until the co_await expression ends,
// which keeps the user service alive while its task runs.
QCoro::Task<> forceReauth(ServiceLocator* l)
{
    co_await l->get<UserService>()->forceReauth();
}

}  // namespace

void configureInjection(ServiceLocator& locator)
{
    // The builders capture this pointer by value and run after the function has returned, so they
    // must not capture the function's locals by reference.
    ServiceLocator* l = &locator;
    // 1. Building it starts its initialisation.
    l->registerLazySingleton<VpnService>([l]() { return makeVpnService(*l); });
    // 2.
    l->registerLazySingleton<VerifyDevPasswordUseCase>(
        []() { return std::make_shared<VerifyDevPasswordUseCase>(QStringLiteral(TAVIX_SETTING_DEV_PASSWORD_SHA256)); });
    // 3. Not initialised here: the start-up does that once the router is set.
    l->registerLazySingleton<ClientScreenLogTracker>(
        [l]() { return std::make_shared<ClientScreenLogTracker>(routerDesktop(), *l->get<ClientLogService>()); });
    // Has to come after the VPN service row: row 21 of init looks that service up while init is
    // still running, and the lookup ends in makeVpnService.
    ServiceRegistration::init(locator);
}

// A lazy builder may name a row registered further down, as long as no eager row triggers it
// before that row exists. Eager rows need everything they look up to be registered already,
// including the timer service, the repositories and the use cases, which neither function here
// registers. The URL launcher's channel is picked once, on entry: without an engine instance it is
// built over a null pointer, and an engine created later does not replace it.
ServiceLocator& ServiceRegistration::init(ServiceLocator& locator)
{
    ServiceLocator* l = &locator;
    // The platform's URL launcher, shared by the services below without a row of its own; and the
    // one handler of failed requests that services and screens report to.
    auto urlLauncher = std::make_shared<ChannelUrlLauncher>(veltra::Engine::instance()
                                                                ? veltra::Engine::instance()->channel(QStringLiteral("url_launcher"))
                                                                : veltra::MethodChannel(nullptr, QStringLiteral("url_launcher")));
    l->registerLazySingleton<RequestFailureHandler>([l]() {
        // Both callbacks look their service up when called, not when the handler is built. Row 11
        // already builds the handler, while the user service arrives in row 20 and itself takes
        // this handler as an argument. Fetching the user service here directly would ask for a row
        // that does not exist yet.
        return std::make_shared<NetworkRequestHandler>(NetworkRequestHandler::Collaborators{
            &navigationService(), [l]() { return l->get<EndpointStore>()->canImport(); }, [l]() { return forceReauth(l); }});
    });

    // 1
    l->registerLazySingleton<ClientLogAppInfoService>(
        []() { return std::make_shared<ClientLogAppInfoService>(ConnectivityChecker::shared()); });
    // 2
    l->registerLazySingleton<AppEventBus>([]() { return std::make_shared<AppEventBus>(); });
    // 3
    l->registerLazySingleton<AppConfigService>([l]() {
        return std::make_shared<AppConfigService>(l->get<FetchAppConfigUseCase>(), l->get<ReadClientLogDeviceIdUseCase>());
    });
    // 4
    l->registerLazySingleton<BackendAssetService>([l]() {
        // The base is worked out when the row is first looked up, from the developer configuration
        // and the failover service together.
        return std::make_shared<BackendAssetService>(BackendAssetService::apiBase(l->get<DevConfig>(), l->get<ApiFailoverService>()));
    });
    // 5. The sink holds the bus by reference; the bus was built first, so it is released last.
    l->registerLazySingleton<HttpDiagnosticSink>([l]() { return std::make_shared<AppHttpDiagnosticSink>(*l->get<AppEventBus>()); });
    // 6
    l->registerLazySingleton<EndpointService>([l]() { return std::make_shared<EndpointService>(l->get<EndpointUseCase>()); });
    // 7
    l->registerFactory<AppUseCases>([l]() { return std::make_shared<AppUseCases>(AppUseCases::fromLocator(*l)); });
    // 8
    l->registerLazySingleton<EndpointStore>([l]() { return std::make_shared<EndpointStore>(l->get<EndpointService>()); });
    // What the error dialog's endpoint recovery uses: this store, the clipboard and the URL launcher.
    l->registerLazySingleton<RecoveryDialogServices>([l, urlLauncher]() {
        return std::make_shared<EndpointRecoveryDialogServices>(l->get<EndpointStore>(), urlLauncher);
    });
    // 9
    l->registerLazySingleton<AppConfigStore>(
        [l]() { return std::make_shared<AppConfigStore>(l->get<AppConfigService>(), *l->get<TimerService>()); });
    // 10
    l->registerLazySingleton<ClientLogService>([l]() {
        // These references outlive the temporary shared pointers because the locator holds both
        // objects as singletons. The same pattern on a factory row, such as AppUseCases, would
        // leave a dangling reference; that is why the other rows copy it into a local.
        auto& bus = *l->get<AppEventBus>();
        auto& config = *l->get<AppConfigStore>();
        ClientLogService::UseCases useCases{*l->get<SaveClientLogUseCase>(), *l->get<ClearClientLogsUseCase>(),
                                            *l->get<ReadClientLogBufferUseCase>(), *l->get<SendClientLogsUseCase>()};
        return std::make_shared<ClientLogService>(bus, config, std::move(useCases), l->get<ClientLogAppInfoService>(),
                                                  *l->get<Clock>());
    });
    // 11
    {
        // The first eager row. It needs the use cases and the failed-request handler at once, so
        // the handler is built here, well before the user service that it may later call.
        const AppUseCases useCases = *l->get<AppUseCases>();
        l->registerSingleton<CatalogService>(std::make_shared<CatalogService>(
            CatalogService::UseCases{useCases.fetchIsAuth, useCases.fetchContent, useCases.fetchFaqList, useCases.fetchVpnCountries},
            *l->get<RequestFailureHandler>()));
    }
    // 12
    l->registerSingleton<NotificationService>(std::make_shared<NotificationService>(*l->get<AppUseCases>()));
    // 13
    l->registerLazySingleton<AppConfigEndpointCoordinator>([l]() {
        // Nothing in this function looks this row up, nor rows 15 and 17. Registering a
        // coordinator does not create it, so whatever it connects starts no earlier than its first
        // lookup.
        return std::make_shared<AppConfigEndpointCoordinator>(*l->get<EndpointService>(), *l->get<AppConfigStore>());
    });
    // 14
    l->registerLazySingleton<VersionCheckService>([l, urlLauncher]() {
        // The launcher captured by the builder is the same object that the recovery dialog and the
        // main service receive, so all three go through one channel.
        return std::make_shared<VersionCheckService>(l->get<AppConfigStore>(), l->get<PreferencesStore>(), *l->get<TimerService>(),
                                                     urlLauncher, &navigationService(),
                                                     QStringLiteral(TAVIX_SETTING_WEBSITE_URL));
    });
    // 15
    l->registerLazySingleton<AppConfigAuthCoordinator>(
        [l]() { return std::make_shared<AppConfigAuthCoordinator>(*l->get<AppConfigStore>(), *l->get<AppEventBus>()); });
    // 16
    l->registerLazySingleton<MainService>([l, urlLauncher]() {
        const AppUseCases useCases = *l->get<AppUseCases>();
        return std::make_shared<MainService>(useCases.fetchIsAuth, *l->get<AppConfigStore>(), urlLauncher,
                                             MainService::builtInLinks(QUrl(QStringLiteral(TAVIX_SETTING_SUPPORT_BOT_URL))));
    });
    // 17
    l->registerLazySingleton<ClientLogDeliveryCoordinator>([l]() {
        return std::make_shared<ClientLogDeliveryCoordinator>(*l->get<ClientLogService>(), *l->get<AppConfigStore>(),
                                                              *l->get<TimerService>());
    });
    // 18
    l->registerLazySingleton<AuthService>([l]() {
        // The repository is shared, while the notification service and the bus are passed by
        // reference and stay owned by their rows. Row 24 performs this lookup, so the service is
        // built before init returns.
        return std::make_shared<AuthService>(l->get<AuthRepository>(), *l->get<NotificationService>(), *l->get<AppEventBus>());
    });
    // 19
    l->registerLazySingleton<ClientLogExportService>(
        [l]() { return std::make_shared<ClientLogExportService>(*l->get<ClientLogService>()); });
    // 20
    l->registerSingleton<UserService>(std::make_shared<UserService>(
        l->get<AuthRepository>(), l->get<UserRepository>(), *l->get<RequestFailureHandler>(), *l->get<NotificationService>(),
        *l->get<AppEventBus>(), navigationService(), *l->get<TimerService>()));
    // The same object is the account the VPN store reads.
    l->registerSingleton<VpnAccount>(std::static_pointer_cast<VpnAccount>(l->get<UserService>()));
    // 21. Building it is the first lookup of the VPN service: its initialisation runs before any
    //     view exists.
    {
        // Builds the main service and, through it, the configuration store and configuration
        // service if nothing has asked for them yet.
        const std::shared_ptr<MainService> main = l->get<MainService>();
        const std::shared_ptr<VpnService> vpn = l->get<VpnService>();
        // The store receives raw pointers to four services, so their rows must stay in the locator
        // while the store is in use. Only the callback owns something: its captured share keeps
        // the VPN service alive for the flow it starts. The user service and the catalog service
        // are looked up here, so rows 11 and 20 have to come first.
        l->registerSingleton<MainStore>(std::make_shared<MainStore>(
            MainStore::Collaborators{main.get(), vpn.get(), [vpn]() { return vpn->initDataMainFlow(); }, l->get<UserService>().get(),
                                     l->get<CatalogService>().get(), &navigationService()}));
    }
    // 22
    {
        // This row must stay ahead of rows 23, 24 and 26, which look up the locale service as they
        // are registered.
        const AppUseCases useCases = *l->get<AppUseCases>();
        l->registerSingleton<LocaleService>(std::make_shared<LocaleService>(
            useCases.fetchLocalization, useCases.updateLocalization, l->get<AppConfigStore>(), QLocale::system()));
    }
    // 23
    l->registerSingleton<LocaleStore>(std::make_shared<LocaleStore>(l->get<LocaleService>()));
    // 24. Its constructor starts loading the interface language.
    {
        // Local shares for the callbacks below to capture by value. The block's locals are gone
        // when the splash screen calls them, so a capture by reference would dangle.
        std::shared_ptr<NotificationService> notifications = l->get<NotificationService>();
        std::shared_ptr<VpnService> vpn = l->get<VpnService>();
        std::shared_ptr<CatalogService> catalog = l->get<CatalogService>();
        // Looking up the authentication and version check services here builds them, although
        // their own rows are lazy. The callbacks only wrap calls: VPN initialisation, the
        // notification steps and the catalog's loading begin when the splash services invoke them,
        // not during registration.
        AppSplashServices::Parts parts{l->get<AuthService>(),
                                       vpn,
                                       [vpn]() { return vpn->initialization(); },
                                       l->get<VersionCheckService>(),
                                       [notifications]() { return notifications->init(); },
                                       [notifications]() { return notifications->requestPermission(); },
                                       l->get<LocaleService>(),
                                       [catalog]() { return catalog->init(); }};
        // The splash services object owns the parts through the move. The navigation service and
        // the timers are passed as raw pointers and must outlive the store.
        l->registerSingleton<SplashStore>(std::make_shared<SplashStore>(SplashStore::Dependencies{
            std::make_shared<AppSplashServices>(std::move(parts)), &navigationService(), l->get<TimerService>().get(),
            navigationService().frameScheduler(), ConnectivityChecker::shared(), std::make_shared<QtHostLookup>(), {}}));
    }
    // 25
    l->registerFactory<ClientLogExportStore>(
        [l]() { return std::make_shared<ClientLogExportStore>(l->get<ClientLogExportService>(), navigationService()); });
    // 26
    l->registerSingleton<CatalogStore>(std::make_shared<CatalogStore>(l->get<CatalogService>(), l->get<LocaleService>()));
    // The same locator that was passed in, so calls can be chained. By now the eager rows exist
    // together with the lazy rows they pulled in.
    return locator;
}

}  // namespace tavix::app
