/*
 * Wires the data layer into a service locator. The transport and timers are settled first, then
 * the preferences store is awaited, and only after that are the recipes for the other objects
 * recorded. A recipe looks up its own dependencies when it runs, so a repository pulls in its data
 * source, API service, API client and interceptors in turn. Because these lookups are deferred, a
 * recipe may name a type registered further down. The recipes hold the locator's bare address, so
 * the locator must outlive them.
 */
#include "data/src/di/service_registration.h"

#include "data/src/dev/dev_config.h"
#include "data/src/endpoints/api_failover_service.h"
#include "data/src/repositories/source/endpoint_repository_impl.h"
#include "data/src/repositories/source/preference/endpoint_local_data_source.h"
#include "data/src/repositories/source/remote/client/base/api_bases.h"
#include "data/src/repositories/source/remote/endpoint_api_service.h"
#include "data/src/repositories/source/remote/endpoint_remote_data_source.h"
#include "data/src/repositories/source/app_config_repository_impl.h"
#include "data/src/repositories/source/auth_repository_impl.h"
#include "data/src/repositories/source/catalog_repository_impl.h"
#include "data/src/repositories/source/main_repository_impl.h"
#include "data/src/repositories/source/user_repository_impl.h"
#include "data/src/repositories/source/vpn_repository_impl.h"
#include "data/src/repositories/source/remote/auth_remote_data_source.h"
#include "data/src/repositories/source/remote/auth_remote_service.h"
#include "data/src/repositories/source/remote/catalog_remote_data_source.h"
#include "data/src/repositories/source/remote/catalog_remote_service.h"
#include "data/src/repositories/source/remote/main_remote_data_source.h"
#include "data/src/repositories/source/remote/main_remote_service.h"
#include "data/src/repositories/source/remote/user_remote_data_source.h"
#include "data/src/repositories/source/remote/user_remote_service.h"
#include "data/src/repositories/source/remote/vpn_remote_data_source.h"
#include "data/src/repositories/source/remote/vpn_remote_service.h"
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

// Registers a type whose constructor needs no arguments. Nothing is built at registration, and
// each lookup makes a new object, so T must be default constructible.
template <typename T>
void factory(ServiceLocator& locator)
{
    locator.registerFactory<T>([]() { return std::make_shared<T>(); });
}

// The failover installs itself under ApiFailoverProvider; until then clients have none.
std::shared_ptr<ApiFailoverProvider> failover(ServiceLocator& locator)
{
    // Called from inside the client recipes, so the check is made when a client is first built and
    // not when it is registered. A null result goes to the client's constructor as it is.
    return locator.isRegistered<ApiFailoverProvider>() ? locator.get<ApiFailoverProvider>() : nullptr;
}

// Registers a client whose constructor takes the failover provider, the dev config, the
// access-token interceptor and the update-token interceptor, in that order. Both interceptors come
// from factories, so each client has its own pair, while the dev config is one shared object.
// Clients with another argument list are registered by hand in init.
template <typename Client>
void tokenPairClient(ServiceLocator& locator)
{
    // The recipe copies this pointer, so it does not depend on this function's frame when it runs
    // later.
    ServiceLocator* l = &locator;
    locator.registerLazySingleton<Client>([l]() {
        return std::make_shared<Client>(failover(*l), l->get<DevConfig>(), l->get<AccessTokenInterceptor>(),
                                        l->get<UpdateTokenInterceptor>());
    });
}

}  // namespace

// Must be awaited to the end before repositories are looked up: the coroutine can suspend while
// the preferences open, and the recipes are recorded only afterwards. If the open throws, the
// exception leaves through the task, and of the registrations made here only the transport can
// exist by then.
QCoro::Task<> ServiceRegistration::init(ServiceLocator& locator, ServiceModule module)
{
    // The recipes copy this pointer and run long after the coroutine has finished.
    ServiceLocator* l = &locator;
    // One transport for every client, owned by the locator: the composition root's or a test's
    // when it registered one, else the one clients get now. The clients measure time on the
    // process's timer service when the composition root has one.
    if (!l->isRegistered<HttpTransport>()) {
        // A transport registered beforehand is left in place, which is how a test substitutes its
        // own.
        l->registerSingleton<HttpTransport>(HttpClientBuilder::transport());
    }
    // Set before any recipe below can build a client or ask the builder for its timers. The timer
    // service is passed as a raw pointer taken from a temporary shared pointer, so the locator's
    // registration has to keep that service alive for as long as the clients use it.
    HttpClientBuilder::setEnvironment(l->get<HttpTransport>(),
                                      l->isRegistered<TimerService>() ? l->get<TimerService>().get() : &HttpClientBuilder::timers());

    // Opened before anything else: most of what follows reads it, and a store that cannot open
    // fails the registration.
    std::shared_ptr<PreferencesStore> store = co_await module.prefs();
    // Changes made just before the program ends (a sign-out, then quit) must still reach the
    // file: the loop that would finish them is gone by then. What waits on them goes on now,
    // while everything it reaches still exists.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // The handler holds the store weakly, so it neither prolongs the store's life nor touches
        // one that is already gone; the locked pointer keeps it alive during the drain. The
        // application is also the context object, which ties the connection to its lifetime. With
        // no application object, as in a plain test, no drain is connected.
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [weak = std::weak_ptr<PreferencesStore>(store)]() {
            if (const auto prefs = weak.lock()) {
                prefs->drain();
            }
        });
    }
    // Registered as a finished object, because opening it needs co_await and the recipes below are
    // ordinary functions that cannot wait. The variable is given away here and must not be used
    // afterwards; the weak pointer above had to be taken first.
    l->registerSingleton<PreferencesStore>(std::move(store));

    // The mappers and the connectivity interceptor need no arguments, so the helper is enough for
    // them. As factories they give each user a separate instance, and state kept in one is not
    // shared with another.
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

    // The module is captured by copy because the parameter is destroyed with the coroutine. The
    // fallback timers use the aliasing constructor of shared_ptr with an empty owner: the result
    // points at the builder's timers but counts and deletes nothing, so it fits the parameter type
    // without taking ownership.
    l->registerLazySingleton<SecureStore>([module, l]() {
        // The process's timers when the composition root has them; else the clients' own, which live for good.
        std::shared_ptr<TimerService> timers = l->isRegistered<TimerService>()
                                                   ? l->get<TimerService>()
                                                   : std::shared_ptr<TimerService>(std::shared_ptr<void>(), &HttpClientBuilder::timers());
        return module.secureStore(std::move(timers));
    });
    // The timers are fetched when the recipe runs, so after setEnvironment above. The same holds
    // for the other recipes that call HttpClientBuilder::timers().
    l->registerLazySingleton<ClientLogBatchBuilder>(
        []() { return std::make_shared<ClientLogBatchBuilder>(HttpClientBuilder::timers()); });
    // The catalog's mock source: registered with the endpoint catalog.
    l->registerLazySingleton<EndpointServerApiClient>([]() { return std::make_shared<EndpointServerApiClient>(); });
    // Joins the plain store, already open by now, with the secure store. Both are looked up at
    // once, so the first use of AppPreferences also creates the secure store.
    l->registerLazySingleton<AppPreferences>(
        [l]() { return std::make_shared<AppPreferences>(l->get<PreferencesStore>(), l->get<SecureStore>()); });
    // Depends on the secure store directly and does not go through AppPreferences.
    l->registerLazySingleton<ClientLogIdentityDataSource>(
        [l]() { return std::make_shared<ClientLogIdentityDataSource>(l->get<SecureStore>()); });
    // The service name is a string literal fixed at build time, as QStringLiteral requires, so
    // changing it means building again.
    l->registerLazySingleton<EndpointApiService>([l]() {
        return std::make_shared<EndpointApiService>(l->get<EndpointServerApiClient>(), HttpClientBuilder::timers(),
                                                    QStringLiteral(TAVIX_SETTING_SERVICE_NAME));
    });
    // One instance serves both the endpoint repository and the failover service. The key set
    // passed here is also what ApiFailoverService::enabled() asks about, so with keys present
    // failover counts as enabled even when production is the only base.
    l->registerLazySingleton<EndpointRemoteDataSource>([l]() {
        return std::make_shared<EndpointRemoteDataSource>(EndpointTrustedKeys::builtIn(), HttpClientBuilder::timers(),
                                                          l->get<EndpointApiService>());
    });
    // The failover service reads and saves its last chosen base through this object, and the
    // endpoint repository is given the same instance.
    l->registerLazySingleton<EndpointLocalDataSource>([l]() { return std::make_shared<EndpointLocalDataSource>(l->get<AppPreferences>()); });
    // Each client gets its own interceptor, but they all work on the single AppPreferences.
    l->registerFactory<AccessTokenInterceptor>([l]() { return std::make_shared<AccessTokenInterceptor>(l->get<AppPreferences>()); });
    // The folder is passed as a function that holds its own copy of the module, so it can be
    // called at any time after init has returned.
    l->registerLazySingleton<ClientLogLocalDataSource>([l, module]() {
        return std::make_shared<ClientLogLocalDataSource>(l->get<ClientLogIdentityDataSource>(),
                                                          [module]() { return module.dataDir(); });
    });
    // HttpDiagnosticSink is not registered in this function. It has to be in the locator before
    // the VPN client is first looked up, because that client's recipe asks for this interceptor.
    l->registerFactory<VpnHttpDiagnosticInterceptor>([l]() {
        return std::make_shared<VpnHttpDiagnosticInterceptor>(l->get<HttpDiagnosticSink>(), HttpClientBuilder::timers());
    });
    // The flavor argument is left out, so the constructor's default, kAppFlavor(), applies.
    // Clients, the endpoint repository and the app config source share this one object and
    // therefore see the same override.
    l->registerLazySingleton<DevConfig>([l]() { return std::make_shared<DevConfig>(l->get<AppPreferences>()); });
    // Registered under its concrete class because the failover service takes that class. The
    // EndpointRepository interface further down resolves to this same instance, so a refreshed
    // catalog is visible through both.
    l->registerLazySingleton<EndpointRepositoryImpl>([l]() {
        return std::make_shared<EndpointRepositoryImpl>(l->get<EndpointLocalDataSource>(), l->get<DevConfig>(),
                                                        l->get<EndpointRemoteDataSource>(), ConnectivityChecker::shared(),
                                                        HttpClientBuilder::timers());
    });
    // The production base passed here heads the built-in list and is what current() falls back to.
    // The origins from the build settings are added behind it, as far as they parse and are not
    // duplicates.
    l->registerLazySingleton<ApiFailoverService>([l]() {
        return std::make_shared<ApiFailoverService>(l->get<EndpointRepositoryImpl>(), l->get<EndpointLocalDataSource>(),
                                                    l->get<EndpointRemoteDataSource>(), ConnectivityChecker::shared(),
                                                    ApiBases::production(), ApiFailoverService::builtInOriginsFromBuildSettings());
    });
    // Clients install the failover through this seam (production flavor, production base only).
    l->registerLazySingleton<ApiFailoverProvider>([l]() { return l->get<ApiFailoverService>(); });
    // Both objects are looked up once, when the data source is built, and the two getters keep
    // them alive. The getters themselves run at each call, so a changed developer override or a
    // failover to another base is seen without building the source again. Building it also builds
    // the failover service.
    l->registerLazySingleton<AppConfigLocalDataSource>([l]() {
        std::shared_ptr<DevConfig> dev = l->get<DevConfig>();
        std::shared_ptr<ApiFailoverService> failoverService = l->get<ApiFailoverService>();
        return std::make_shared<AppConfigLocalDataSource>(
            l->get<AppPreferences>(), [dev]() { return dev->effectiveBaseUrl(); },
            [failoverService]() { return failoverService->current(); });
    });
    // Interface names for objects registered above: the recipe returns the existing singleton
    // instead of making another. A second EndpointRepositoryImpl would have a catalog of its own,
    // apart from the one the failover service reads.
    l->registerLazySingleton<EndpointRepository>([l]() { return l->get<EndpointRepositoryImpl>(); });
    // Resolves to the object that ApiFailoverProvider also returns. The selected base and the VPN
    // state live in it, so a VPN change reported through one interface has to reach the instance
    // whose interceptors serve the clients.
    l->registerLazySingleton<EndpointConnectionRepository>([l]() { return l->get<ApiFailoverService>(); });
    // This client gets no update-token interceptor, and must not. That interceptor needs
    // RefreshTokenRepository, which needs the remote data source below, which needs this client,
    // so adding it would make the recipe ask for itself.
    l->registerLazySingleton<RefreshTokenAppServerApiClient>(
        [l]() { return std::make_shared<RefreshTokenAppServerApiClient>(failover(*l), l->get<DevConfig>()); });
    l->registerLazySingleton<RefreshTokenRemoteDataSource>(
        [l]() { return std::make_shared<RefreshTokenRemoteDataSource>(l->get<RefreshTokenAppServerApiClient>()); });
    // Takes the access-token interceptor as its first argument and has no update-token
    // interceptor, so tokenPairClient does not fit.
    l->registerLazySingleton<AppConfigServerApiClient>([l]() {
        return std::make_shared<AppConfigServerApiClient>(l->get<AccessTokenInterceptor>(), failover(*l), l->get<DevConfig>());
    });
    l->registerLazySingleton<AppConfigApiService>(
        [l]() { return std::make_shared<AppConfigApiService>(l->get<AppConfigServerApiClient>()); });
    // Client logs go out through the app config client, so both API services share one client and
    // its interceptors.
    l->registerLazySingleton<ClientLogApiService>(
        [l]() { return std::make_shared<ClientLogApiService>(l->get<AppConfigServerApiClient>()); });
    // A singleton although the update-token interceptors are made per client: this is the one
    // place where the refreshes of all those clients meet. A factory here would give each client a
    // separate repository.
    l->registerLazySingleton<RefreshTokenRepository>([l]() {
        return std::make_shared<RefreshTokenRepositoryImpl>(l->get<AppPreferences>(), l->get<RefreshTokenRemoteDataSource>());
    });
    l->registerLazySingleton<AppConfigRemoteDataSource>(
        [l]() { return std::make_shared<AppConfigRemoteDataSource>(l->get<AppConfigApiService>()); });
    l->registerLazySingleton<ClientLogRemoteDataSource>(
        [l]() { return std::make_shared<ClientLogRemoteDataSource>(l->get<ClientLogApiService>()); });
    // Brings together the remote source and the local one, which learns the current base through
    // the getters given to it above.
    l->registerLazySingleton<AppConfigRepository>([l]() {
        return std::make_shared<AppConfigRepositoryImpl>(l->get<AppConfigRemoteDataSource>(), l->get<AppConfigLocalDataSource>(),
                                                         HttpClientBuilder::timers());
    });
    // Combines the local log source, the batch builder and the remote source. Its first lookup
    // therefore also builds the secure store, by way of the log identity source.
    l->registerLazySingleton<ClientLogRepository>([l]() {
        return std::make_shared<ClientLogRepositoryImpl>(l->get<ClientLogLocalDataSource>(), l->get<ClientLogBatchBuilder>(),
                                                         l->get<ClientLogRemoteDataSource>(), HttpClientBuilder::timers());
    });
    // Needs the refresh repository besides the preferences, so building the first client that uses
    // it also builds the refresh client and its data source.
    l->registerFactory<UpdateTokenInterceptor>([l]() {
        return std::make_shared<UpdateTokenInterceptor>(l->get<AppPreferences>(), l->get<RefreshTokenRepository>());
    });
    // Passes the diagnostic interceptor as a fifth argument, which tokenPairClient cannot supply.
    // It is the only client here that gets one.
    l->registerLazySingleton<VPNAppServerApiClient>([l]() {
        return std::make_shared<VPNAppServerApiClient>(failover(*l), l->get<DevConfig>(), l->get<AccessTokenInterceptor>(),
                                                       l->get<UpdateTokenInterceptor>(), l->get<VpnHttpDiagnosticInterceptor>());
    });
    // Five clients of the same shape. Their interceptor pairs are separate, but the preferences
    // and the refresh repository behind them are shared.
    tokenPairClient<AuthAppServerApiClient>(*l);
    tokenPairClient<CatalogAppServerApiClient>(*l);
    tokenPairClient<GeneralAppServerApiClient>(*l);
    tokenPairClient<MainAppServerApiClient>(*l);
    tokenPairClient<UserAppServerApiClient>(*l);
    // API services, data sources and repositories of the service's areas, in their fixed order.
    // The general area and the catalog's mock source have no behaviour and are not registered.
    l->registerLazySingleton<VPNApiService>([l]() { return std::make_shared<VPNApiService>(l->get<VPNAppServerApiClient>()); });
    // From here on each area is a chain of client, API service, remote data source and repository.
    // A repository lookup builds its whole chain at once, and a link missing from the locator
    // shows only at that first lookup, not during init.
    l->registerLazySingleton<CatalogApiService>(
        [l]() { return std::make_shared<CatalogApiService>(l->get<CatalogAppServerApiClient>()); });
    l->registerLazySingleton<CatalogRemoteDataSource>(
        [l]() { return std::make_shared<CatalogRemoteDataSource>(l->get<CatalogApiService>()); });
    l->registerLazySingleton<AuthApiService>([l]() { return std::make_shared<AuthApiService>(l->get<AuthAppServerApiClient>()); });
    l->registerLazySingleton<CatalogRepository>(
        [l]() { return std::make_shared<CatalogRepositoryImpl>(l->get<CatalogRemoteDataSource>()); });
    l->registerLazySingleton<MainApiService>([l]() { return std::make_shared<MainApiService>(l->get<MainAppServerApiClient>()); });
    // The auth, user and main sources take the preferences besides their API service, while the
    // catalog and VPN sources take the service alone.
    l->registerLazySingleton<AuthRemoteDataSource>(
        [l]() { return std::make_shared<AuthRemoteDataSource>(l->get<AuthApiService>(), l->get<AppPreferences>()); });
    l->registerLazySingleton<UserApiService>([l]() { return std::make_shared<UserApiService>(l->get<UserAppServerApiClient>()); });
    l->registerLazySingleton<VPNRemoteDataSource>([l]() { return std::make_shared<VPNRemoteDataSource>(l->get<VPNApiService>()); });
    l->registerLazySingleton<UserRemoteDataSource>(
        [l]() { return std::make_shared<UserRemoteDataSource>(l->get<UserApiService>(), l->get<AppPreferences>()); });
    // Receives the same AppPreferences as its data source, so both layers work on one set of
    // stored values.
    l->registerLazySingleton<UserRepository>(
        [l]() { return std::make_shared<UserRepositoryImpl>(l->get<UserRemoteDataSource>(), l->get<AppPreferences>()); });
    l->registerLazySingleton<VPNRepository>([l]() { return std::make_shared<VPNRepositoryImpl>(l->get<VPNRemoteDataSource>()); });
    l->registerLazySingleton<MainRemoteDataSource>(
        [l]() { return std::make_shared<MainRemoteDataSource>(l->get<MainApiService>(), l->get<AppPreferences>()); });
    l->registerLazySingleton<AuthRepository>([l]() { return std::make_shared<AuthRepositoryImpl>(l->get<AuthRemoteDataSource>()); });
    // The class behind MainRepository is called LocaleRepositoryImpl, so search for that name when
    // looking for its implementation.
    l->registerLazySingleton<MainRepository>([l]() { return std::make_shared<LocaleRepositoryImpl>(l->get<MainRemoteDataSource>()); });
}

}  // namespace tavix
