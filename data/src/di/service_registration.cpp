#include "data/src/di/service_registration.h"

#include "data/src/dev/dev_config.h"
#include "data/src/endpoints/api_failover_service.h"
#include "data/src/repositories/source/endpoint_repository_impl.h"
#include "data/src/repositories/source/preference/endpoint_local_data_source.h"
#include "data/src/repositories/source/remote/client/base/api_bases.h"
#include "data/src/repositories/source/remote/endpoint_api_service.h"
#include "data/src/repositories/source/remote/endpoint_remote_data_source.h"
#include "data/src/repositories/source/app_config_repository_impl.h"
#include "data/src/repositories/source/client_log_batch_builder.h"
#include "data/src/repositories/source/client_log_repository_impl.h"
#include "data/src/repositories/source/preference/app_config_local_data_source.h"
#include "data/src/repositories/source/preference/app_preference.h"
#include "data/src/repositories/source/preference/client_log_identity_data_source.h"
#include "data/src/repositories/source/preference/client_log_local_data_source.h"
#include "data/src/repositories/source/remote/app_config_api_service.h"
#include "data/src/repositories/source/remote/app_config_remote_data_source.h"
#include "data/src/repositories/source/remote/client_log_api_service.h"
#include "data/src/repositories/source/remote/client_log_remote_data_source.h"
#include "data/src/repositories/source/preference/preferences_store.h"
#include "data/src/repositories/source/preference/secure_store.h"
#include "data/src/repositories/source/refresh_token_repository_impl.h"
#include "data/src/repositories/source/remote/client/app_config_server_api_client.h"
#include "data/src/repositories/source/remote/client/auth_app_server_api_client.h"
#include "data/src/repositories/source/remote/client/base/array_json_error_mapper.h"
#include "data/src/repositories/source/remote/client/base/data_json_array_response_mapper.h"
#include "data/src/repositories/source/remote/client/base/data_json_object_response_mapper.h"
#include "data/src/repositories/source/remote/client/base/data_json_object_without_data_response_mapper.h"
#include "data/src/repositories/source/remote/client/base/http_client_builder.h"
#include "data/src/repositories/source/remote/client/base/item_json_array_response_mapper.h"
#include "data/src/repositories/source/remote/client/base/json_array_error_mapper.h"
#include "data/src/repositories/source/remote/client/base/json_array_response_mapper.h"
#include "data/src/repositories/source/remote/client/base/json_object_error_mapper.h"
#include "data/src/repositories/source/remote/client/base/json_object_response_mapper.h"
#include "data/src/repositories/source/remote/client/base/line_error_mapper.h"
#include "data/src/repositories/source/remote/client/catalog_app_server_api_client.h"
#include "data/src/repositories/source/remote/client/endpoint_server_api_client.h"
#include "data/src/repositories/source/remote/client/general_app_server_api_client.h"
#include "data/src/repositories/source/remote/client/main_app_server_api_client.h"
#include "data/src/repositories/source/remote/client/refresh_token_app_server_api_client.h"
#include "data/src/repositories/source/remote/client/user_app_server_api_client.h"
#include "data/src/repositories/source/remote/client/vpn_app_server_api_client.h"
#include "data/src/repositories/source/remote/middleware/access_token_interceptor.h"
#include "data/src/repositories/source/remote/middleware/connectivity_interceptor.h"
#include "data/src/repositories/source/remote/middleware/update_token_interceptor.h"
#include "data/src/repositories/source/remote/middleware/vpn_http_diagnostic_interceptor.h"
#include "data/src/repositories/source/remote/refresh_token_remote_data_source.h"

#include "domain/src/events/http_diagnostic_sink.h"
#include "shared/async/timer_service.h"
#include "shared/platform/connectivity_checker.h"

#include <tavix/build_settings.h>

#include <QCoreApplication>

namespace tavix {

namespace {

template <typename T>
void factory(ServiceLocator& locator)
{
    locator.registerFactory<T>([]() { return std::make_shared<T>(); });
}

// The failover installs itself under ApiFailoverProvider; until then clients have none.
std::shared_ptr<ApiFailoverProvider> failover(ServiceLocator& locator)
{
    return locator.isRegistered<ApiFailoverProvider>() ? locator.get<ApiFailoverProvider>() : nullptr;
}

template <typename Client>
void tokenPairClient(ServiceLocator& locator)
{
    ServiceLocator* l = &locator;
    locator.registerLazySingleton<Client>([l]() {
        return std::make_shared<Client>(failover(*l), l->get<DevConfig>(), l->get<AccessTokenInterceptor>(),
                                        l->get<UpdateTokenInterceptor>());
    });
}

}  // namespace

QCoro::Task<> ServiceRegistration::init(ServiceLocator& locator, ServiceModule module)
{
    ServiceLocator* l = &locator;
    // One transport for every client, owned by the locator: the composition root's or a test's
    // when it registered one, else the one clients get now. The clients measure time on the
    // process's timer service when the composition root has one.
    if (!l->isRegistered<HttpTransport>()) {
        l->registerSingleton<HttpTransport>(HttpClientBuilder::transport());
    }
    HttpClientBuilder::setEnvironment(l->get<HttpTransport>(),
                                      l->isRegistered<TimerService>() ? l->get<TimerService>().get() : &HttpClientBuilder::timers());

    // 1: the preferences store, opened now (a failure fails the registration).
    std::shared_ptr<PreferencesStore> store = co_await module.prefs();
    // Changes made just before the program ends (a sign-out, then quit) must still reach the
    // file: the loop that would finish them is gone by then.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [weak = std::weak_ptr<PreferencesStore>(store)]() {
            if (const auto prefs = weak.lock()) {
                prefs->flush();
            }
        });
    }
    l->registerSingleton<PreferencesStore>(std::move(store));

    factory<DataJsonArrayResponseMapper>(*l);
    factory<DataJsonObjectResponseMapper>(*l);
    factory<DataJsonObjectWithoutDataResponseMapper>(*l);
    factory<ItemJsonArrayResponseMapper>(*l);
    factory<JsonArrayResponseMapper>(*l);
    factory<JsonObjectResponseMapper>(*l);
    factory<ArrayJsonErrorMapper>(*l);
    factory<JsonArrayErrorMapper>(*l);
    factory<JsonObjectErrorMapper>(*l);
    factory<LineErrorMapper>(*l);
    factory<ConnectivityInterceptor>(*l);

    l->registerLazySingleton<SecureStore>([module]() { return module.secureStore(); });
    l->registerLazySingleton<ClientLogBatchBuilder>(
        []() { return std::make_shared<ClientLogBatchBuilder>(HttpClientBuilder::timers()); });
    // The catalog's mock source: registered with the endpoint catalog.
    l->registerLazySingleton<EndpointServerApiClient>([]() { return std::make_shared<EndpointServerApiClient>(); });
    l->registerLazySingleton<AppPreferences>(
        [l]() { return std::make_shared<AppPreferences>(l->get<PreferencesStore>(), l->get<SecureStore>()); });
    l->registerLazySingleton<ClientLogIdentityDataSource>(
        [l]() { return std::make_shared<ClientLogIdentityDataSource>(l->get<SecureStore>()); });
    l->registerLazySingleton<EndpointApiService>([l]() {
        return std::make_shared<EndpointApiService>(l->get<EndpointServerApiClient>(), HttpClientBuilder::timers(),
                                                    QStringLiteral(TAVIX_SETTING_SERVICE_NAME));
    });
    l->registerLazySingleton<EndpointRemoteDataSource>([l]() {
        return std::make_shared<EndpointRemoteDataSource>(EndpointTrustedKeys::builtIn(), HttpClientBuilder::timers(),
                                                          l->get<EndpointApiService>());
    });
    l->registerLazySingleton<EndpointLocalDataSource>([l]() { return std::make_shared<EndpointLocalDataSource>(l->get<AppPreferences>()); });
    l->registerFactory<AccessTokenInterceptor>([l]() { return std::make_shared<AccessTokenInterceptor>(l->get<AppPreferences>()); });
    l->registerLazySingleton<ClientLogLocalDataSource>([l, module]() {
        return std::make_shared<ClientLogLocalDataSource>(l->get<ClientLogIdentityDataSource>(),
                                                          [module]() { return module.dataDir(); });
    });
    l->registerFactory<VpnHttpDiagnosticInterceptor>([l]() {
        return std::make_shared<VpnHttpDiagnosticInterceptor>(l->get<HttpDiagnosticSink>(), HttpClientBuilder::timers());
    });
    l->registerLazySingleton<DevConfig>([l]() { return std::make_shared<DevConfig>(l->get<AppPreferences>()); });
    l->registerLazySingleton<EndpointRepositoryImpl>([l]() {
        return std::make_shared<EndpointRepositoryImpl>(l->get<EndpointLocalDataSource>(), l->get<DevConfig>(),
                                                        l->get<EndpointRemoteDataSource>(), ConnectivityChecker::shared(),
                                                        HttpClientBuilder::timers());
    });
    l->registerLazySingleton<ApiFailoverService>([l]() {
        return std::make_shared<ApiFailoverService>(l->get<EndpointRepositoryImpl>(), l->get<EndpointLocalDataSource>(),
                                                    l->get<EndpointRemoteDataSource>(), ConnectivityChecker::shared(),
                                                    ApiBases::production(), ApiFailoverService::builtInOriginsFromBuildSettings());
    });
    // Clients install the failover through this seam (production flavor, production base only).
    l->registerLazySingleton<ApiFailoverProvider>([l]() { return l->get<ApiFailoverService>(); });
    l->registerLazySingleton<AppConfigLocalDataSource>([l]() {
        std::shared_ptr<DevConfig> dev = l->get<DevConfig>();
        std::shared_ptr<ApiFailoverService> failoverService = l->get<ApiFailoverService>();
        return std::make_shared<AppConfigLocalDataSource>(
            l->get<AppPreferences>(), [dev]() { return dev->effectiveBaseUrl(); },
            [failoverService]() { return failoverService->current(); });
    });
    l->registerLazySingleton<EndpointRepository>([l]() { return l->get<EndpointRepositoryImpl>(); });
    l->registerLazySingleton<EndpointConnectionRepository>([l]() { return l->get<ApiFailoverService>(); });
    l->registerLazySingleton<RefreshTokenAppServerApiClient>(
        [l]() { return std::make_shared<RefreshTokenAppServerApiClient>(failover(*l), l->get<DevConfig>()); });
    l->registerLazySingleton<RefreshTokenRemoteDataSource>(
        [l]() { return std::make_shared<RefreshTokenRemoteDataSource>(l->get<RefreshTokenAppServerApiClient>()); });
    l->registerLazySingleton<AppConfigServerApiClient>([l]() {
        return std::make_shared<AppConfigServerApiClient>(l->get<AccessTokenInterceptor>(), failover(*l), l->get<DevConfig>());
    });
    l->registerLazySingleton<AppConfigApiService>(
        [l]() { return std::make_shared<AppConfigApiService>(l->get<AppConfigServerApiClient>()); });
    l->registerLazySingleton<ClientLogApiService>(
        [l]() { return std::make_shared<ClientLogApiService>(l->get<AppConfigServerApiClient>()); });
    l->registerLazySingleton<RefreshTokenRepository>([l]() {
        return std::make_shared<RefreshTokenRepositoryImpl>(l->get<AppPreferences>(), l->get<RefreshTokenRemoteDataSource>());
    });
    l->registerLazySingleton<AppConfigRemoteDataSource>(
        [l]() { return std::make_shared<AppConfigRemoteDataSource>(l->get<AppConfigApiService>()); });
    l->registerLazySingleton<ClientLogRemoteDataSource>(
        [l]() { return std::make_shared<ClientLogRemoteDataSource>(l->get<ClientLogApiService>()); });
    l->registerLazySingleton<AppConfigRepository>([l]() {
        return std::make_shared<AppConfigRepositoryImpl>(l->get<AppConfigRemoteDataSource>(), l->get<AppConfigLocalDataSource>(),
                                                         HttpClientBuilder::timers());
    });
    l->registerLazySingleton<ClientLogRepository>([l]() {
        return std::make_shared<ClientLogRepositoryImpl>(l->get<ClientLogLocalDataSource>(), l->get<ClientLogBatchBuilder>(),
                                                         l->get<ClientLogRemoteDataSource>(), HttpClientBuilder::timers());
    });
    l->registerFactory<UpdateTokenInterceptor>([l]() {
        return std::make_shared<UpdateTokenInterceptor>(l->get<AppPreferences>(), l->get<RefreshTokenRepository>());
    });
    l->registerLazySingleton<VPNAppServerApiClient>([l]() {
        return std::make_shared<VPNAppServerApiClient>(failover(*l), l->get<DevConfig>(), l->get<AccessTokenInterceptor>(),
                                                       l->get<UpdateTokenInterceptor>(), l->get<VpnHttpDiagnosticInterceptor>());
    });
    tokenPairClient<AuthAppServerApiClient>(*l);
    tokenPairClient<CatalogAppServerApiClient>(*l);
    tokenPairClient<GeneralAppServerApiClient>(*l);
    tokenPairClient<MainAppServerApiClient>(*l);
    tokenPairClient<UserAppServerApiClient>(*l);
    // API services, remote data sources and repositories of the service's areas: registered
    // with each area, in this order: VPN service, catalog service and source, auth service,
    // catalog repository, general service, main service, auth source, user service, general
    // source, VPN source, user source, user repository, VPN repository, main source, auth
    // repository, main repository.
}

}  // namespace tavix
