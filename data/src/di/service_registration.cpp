#include "data/src/di/service_registration.h"

#include "data/src/dev/dev_config.h"
#include "data/src/repositories/source/preference/app_preference.h"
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
    // The clients measure time on the process's timer service when the composition root has one.
    if (l->isRegistered<TimerService>()) {
        HttpClientBuilder::setEnvironment(nullptr, l->get<TimerService>().get());
    }

    // 1: the preferences store, opened now (a failure fails the registration).
    std::shared_ptr<PreferencesStore> store = co_await module.prefs();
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
    // Client-log batch builder and the catalog's mock source: registered with the client log
    // and the endpoint catalog.
    l->registerLazySingleton<EndpointServerApiClient>([]() { return std::make_shared<EndpointServerApiClient>(); });
    l->registerLazySingleton<AppPreferences>(
        [l]() { return std::make_shared<AppPreferences>(l->get<PreferencesStore>(), l->get<SecureStore>()); });
    // Client-log identity source and the endpoint API service, remote and local sources:
    // registered with the client log and the endpoint catalog.
    l->registerFactory<AccessTokenInterceptor>([l]() { return std::make_shared<AccessTokenInterceptor>(l->get<AppPreferences>()); });
    // Client-log local source: registered with the client log.
    l->registerFactory<VpnHttpDiagnosticInterceptor>([l]() {
        return std::make_shared<VpnHttpDiagnosticInterceptor>(l->get<HttpDiagnosticSink>(), HttpClientBuilder::timers());
    });
    l->registerLazySingleton<DevConfig>([l]() { return std::make_shared<DevConfig>(l->get<AppPreferences>()); });
    // Endpoint repository, the failover service (also as ApiFailoverProvider), the app-config
    // local source and the two endpoint repository interfaces: registered with the failover,
    // the endpoint catalog and the app configuration.
    l->registerLazySingleton<RefreshTokenAppServerApiClient>(
        [l]() { return std::make_shared<RefreshTokenAppServerApiClient>(failover(*l), l->get<DevConfig>()); });
    l->registerLazySingleton<RefreshTokenRemoteDataSource>(
        [l]() { return std::make_shared<RefreshTokenRemoteDataSource>(l->get<RefreshTokenAppServerApiClient>()); });
    l->registerLazySingleton<AppConfigServerApiClient>([l]() {
        return std::make_shared<AppConfigServerApiClient>(l->get<AccessTokenInterceptor>(), failover(*l), l->get<DevConfig>());
    });
    // App-config and client-log API services: registered with those stores.
    l->registerLazySingleton<RefreshTokenRepository>([l]() {
        return std::make_shared<RefreshTokenRepositoryImpl>(l->get<AppPreferences>(), l->get<RefreshTokenRemoteDataSource>());
    });
    // App-config and client-log remote sources and repositories: registered with those stores.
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
