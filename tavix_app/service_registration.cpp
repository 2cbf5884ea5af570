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
#include "tavix_app/app/client_logs/app_http_diagnostic_sink.h"
#include "tavix_app/app/client_logs/client_log_app_info_service.h"
#include "tavix_app/app/client_logs/client_log_delivery_coordinator.h"
#include "tavix_app/app/client_logs/client_log_export_service.h"
#include "tavix_app/app/client_logs/client_log_export_store.h"
#include "tavix_app/app/client_logs/client_log_service.h"
#include "tavix_app/app/client_logs/client_screen_log_tracker.h"
#include "tavix_app/app/common_ui/app_vpn_ui_feedback.h"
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
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/notification_service.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/app/logic/version_check_service.h"
#include "tavix_app/app/logic/vpn/qt_config_http_client.h"
#include "tavix_app/app/logic/vpn/singbox_vpn_engine.h"
#include "tavix_app/app/logic/vpn/vpn_connection_service.h"
#include "tavix_app/app/logic/vpn_control.h"
#include "tavix_app/app/splash_page/app_splash_services.h"
#include "tavix_app/app/splash_page/splash_store.h"
#include "tavix_app/app/catalog/catalog_service.h"
#include "shared/platform/qt_host_lookup.h"
#include "shared/async/shared_op.h"
#include "tavix_app/router_desktop.h"
#include "veltra_singbox_client/src/desktop/singbox_desktop.h"

#include <tavix/build_settings.h>

#include <QLocale>

namespace tavix::app {

namespace {

const QString logName = QStringLiteral("ServiceRegistration");

// The VPN side the shell reaches until the VPN service facade exists: the connection service
// over the engine client, behind the shell's seam.
class ConnectionVpnControl final : public VpnControl {
public:
    explicit ConnectionVpnControl(ServiceLocator& l)
        : m_http(*l.get<TimerService>(), QtHttpTransport::extraCaCertificatesFromSetting()),
          m_feedback(navigationService())
    {
        auto bus = l.get<AppEventBus>();
        auto failover = l.get<ApiFailoverService>();
        auto desktop = l.get<SingboxDesktop>();
        const VpnUseCases useCases = AppUseCases::fromLocator(l).vpn();
        VpnConnectionService::Environment environment;
        environment.timers = l.get<TimerService>().get();
        environment.requests = l.get<RequestFailureHandler>().get();
        environment.feedback = &m_feedback;
        environment.connectivity = ConnectivityChecker::shared();
        environment.engineFactory = [desktop, http = &m_http](AppEventSink& sink, auto onFault, auto onLog, auto onOptions,
                                                              auto onStatus) {
            return createVpnEngine(sink, std::move(onFault), std::move(onLog), std::move(onOptions), std::move(onStatus),
                                   VpnEngineServices{desktop, http, {}});
        };
        auto saveLastConnected = [useCase = useCases.saveLastConnectedServer](ServerModel server) -> QCoro::Task<> {
            return saveServer(useCase, std::move(server));
        };
        m_service = std::make_unique<VpnConnectionService>(
            *bus, std::move(saveLastConnected), [failover](bool active) { failover->updateVpnState(active); },
            []() { return ServerModel(); }, useCases, std::move(environment));
        m_bus = std::move(bus);
        connect(m_service.get(), &VpnConnectionService::statusChanged, this, &VpnControl::statusChanged);
    }

    VPNStatus status() const override { return m_service->status(); }
    QCoro::Task<> disconnectRequest() override { return m_service->disconnectRequest(); }
    QCoro::Task<> refreshState() override { return m_service->refreshState(); }
    QCoro::Task<> initialize() { return m_service->initialize(); }

private:
    static QCoro::Task<> saveServer(std::shared_ptr<SaveLastConnectedServerUseCase> useCase, ServerModel server)
    {
        co_await useCase->execute(std::move(server));
    }

    std::shared_ptr<AppEventBus> m_bus;
    QtConfigHttpClient m_http;
    AppVpnUiFeedback m_feedback;
    std::unique_ptr<VpnConnectionService> m_service;
};

QCoro::Task<> forceReauth(ServiceLocator* l)
{
    co_await l->get<UserService>()->forceReauth();
}

// The catalog comes with its own registration; without it there is nothing to reload.
QCoro::Task<> reloadCatalog(ServiceLocator* l)
{
    if (l->isRegistered<CatalogService>()) {
        co_await l->get<CatalogService>()->init();
    }
}

// Starts the VPN initialisation; its failure is logged. The splash flow joins the same run.
AppSplashServices::Step spawnVpnInitialization(ServiceLocator& l)
{
    auto vpn = std::static_pointer_cast<ConnectionVpnControl>(l.get<VpnControl>());
    auto run = std::make_shared<SharedOp<>>(SharedOp<>::Keep::firstRun);
    auto join = [vpn, run]() { return run->run([vpn]() { return vpn->initialize(); }); };
    spawn(join(), logName);
    return join;
}

}  // namespace

void configureInjection(ServiceLocator& locator)
{
    ServiceLocator* l = &locator;
    // 1. VpnService, from AppUseCases, AppEventBus and the VPN-active callback to
    //    ApiFailoverService::updateVpnState: comes with the VPN service facade. Until then the
    //    connection service stands in its place, behind the shell's seam.
    l->registerLazySingleton<VpnControl>([l]() -> std::shared_ptr<VpnControl> { return std::make_shared<ConnectionVpnControl>(*l); });
    // 2.
    l->registerLazySingleton<VerifyDevPasswordUseCase>(
        []() { return std::make_shared<VerifyDevPasswordUseCase>(QStringLiteral(TAVIX_SETTING_DEV_PASSWORD_SHA256)); });
    // 3. Not initialised here: the start-up does that once the router is set.
    l->registerLazySingleton<ClientScreenLogTracker>(
        [l]() { return std::make_shared<ClientScreenLogTracker>(routerDesktop(), *l->get<ClientLogService>()); });
    ServiceRegistration::init(locator);
}

ServiceLocator& ServiceRegistration::init(ServiceLocator& locator)
{
    ServiceLocator* l = &locator;
    // Shared by the services below, not registered: the platform's URL launcher and the one
    // handler of failed requests.
    auto urlLauncher = std::make_shared<ChannelUrlLauncher>(veltra::Engine::instance()
                                                                ? veltra::Engine::instance()->channel(QStringLiteral("url_launcher"))
                                                                : veltra::MethodChannel(nullptr, QStringLiteral("url_launcher")));
    l->registerLazySingleton<RequestFailureHandler>([l]() {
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
    // 9
    l->registerLazySingleton<AppConfigStore>(
        [l]() { return std::make_shared<AppConfigStore>(l->get<AppConfigService>(), *l->get<TimerService>()); });
    // 10
    l->registerLazySingleton<ClientLogService>([l]() {
        auto& bus = *l->get<AppEventBus>();
        auto& config = *l->get<AppConfigStore>();
        ClientLogService::UseCases useCases{*l->get<SaveClientLogUseCase>(), *l->get<ClearClientLogsUseCase>(),
                                            *l->get<ReadClientLogBufferUseCase>(), *l->get<SendClientLogsUseCase>()};
        return std::make_shared<ClientLogService>(bus, config, std::move(useCases), l->get<ClientLogAppInfoService>(),
                                                  *l->get<Clock>());
    });
    // 11. CatalogService (eager), from AppUseCases: comes with the catalog.
    // 12
    l->registerSingleton<NotificationService>(std::make_shared<NotificationService>(*l->get<AppUseCases>()));
    // 13
    l->registerLazySingleton<AppConfigEndpointCoordinator>([l]() {
        return std::make_shared<AppConfigEndpointCoordinator>(*l->get<EndpointService>(), *l->get<AppConfigStore>());
    });
    // 14
    l->registerLazySingleton<VersionCheckService>([l, urlLauncher]() {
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
        return std::make_shared<AuthService>(l->get<AuthRepository>(), *l->get<NotificationService>(), *l->get<AppEventBus>());
    });
    // 19
    l->registerLazySingleton<ClientLogExportService>(
        [l]() { return std::make_shared<ClientLogExportService>(*l->get<ClientLogService>()); });
    // 20
    l->registerSingleton<UserService>(std::make_shared<UserService>(
        l->get<AuthRepository>(), l->get<UserRepository>(), *l->get<RequestFailureHandler>(), *l->get<NotificationService>(),
        *l->get<AppEventBus>(), navigationService(), *l->get<TimerService>()));
    // 21. MainStore (eager), from MainService, VpnService, UserService and CatalogService: comes
    //     with the main store. Building it is the first lookup of the VPN service, whose
    //     initialisation must be running before any view exists: until then it starts here.
    const AppSplashServices::Step vpnInitialization = spawnVpnInitialization(*l);
    // 22
    {
        const AppUseCases useCases = *l->get<AppUseCases>();
        l->registerSingleton<LocaleService>(std::make_shared<LocaleService>(
            useCases.fetchLocalization, useCases.updateLocalization, l->get<AppConfigStore>(), QLocale::system()));
    }
    // 23
    l->registerSingleton<LocaleStore>(std::make_shared<LocaleStore>(l->get<LocaleService>()));
    // 24. Its constructor starts loading the interface language.
    {
        std::shared_ptr<NotificationService> notifications = l->get<NotificationService>();
        AppSplashServices::Parts parts{
            l->get<AuthService>(),
            l->get<VpnControl>(),
            vpnInitialization,
            l->get<VersionCheckService>(),
            [notifications]() { return notifications->init(); },
            [notifications]() { return notifications->requestPermission(); },
            l->get<LocaleService>(),
            [l]() { return reloadCatalog(l); }};
        l->registerSingleton<SplashStore>(std::make_shared<SplashStore>(SplashStore::Dependencies{
            std::make_shared<AppSplashServices>(std::move(parts)), &navigationService(), l->get<TimerService>().get(),
            navigationService().frameScheduler(), ConnectivityChecker::shared(), std::make_shared<QtHostLookup>(), {}}));
    }
    // 25
    l->registerFactory<ClientLogExportStore>(
        [l]() { return std::make_shared<ClientLogExportStore>(l->get<ClientLogExportService>(), navigationService()); });
    // 26. CatalogStore (eager), from CatalogService and LocaleService: comes with the catalog.
    return locator;
}

}  // namespace tavix::app
