// The API clients' chains and time-outs in both flavors, and the data package's registration.
#include "data/src/dev/dev_config.h"
#include "data/src/di/service_registration.h"
#include "data/src/endpoints/api_failover_service.h"
#include "data/src/repositories/source/endpoint_repository_impl.h"
#include "data/src/repositories/source/preference/app_preference.h"
#include "data/src/repositories/source/refresh_token_repository_impl.h"
#include "data/src/repositories/source/remote/client/app_config_server_api_client.h"
#include "data/src/repositories/source/remote/client/auth_app_server_api_client.h"
#include "data/src/repositories/source/remote/client/base/api_bases.h"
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
#include "shared/testing/support/async_test.h"
#include "data/testing/scoped_http_environment.h"
#include "data/testing/temp_preferences.h"

#include "domain/src/events/http_diagnostic_sink.h"
#include "shared/testing/support/qt_printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/src/repositories/source/app_config_repository_impl.h"
#include "data/src/repositories/source/auth_repository_impl.h"
#include "data/src/repositories/source/catalog_repository_impl.h"
#include "data/src/repositories/source/main_repository_impl.h"
#include "data/src/repositories/source/remote/auth_remote_data_source.h"
#include "data/src/repositories/source/user_repository_impl.h"
#include "data/src/repositories/source/vpn_repository_impl.h"
#include "data/src/repositories/source/client_log_repository_impl.h"
#include "data/src/repositories/source/preference/client_log_local_data_source.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tavix;
using namespace tavix::testing;

namespace {

// Stands in for the failover so that chains can be listed without any endpoint logic. The flag on
// can be changed between two builds of the clients, and the base is the one ApiBases::production()
// gave when the fake was made.
class FakeFailover final : public ApiFailoverProvider {
public:
    class Marker final : public Interceptor {
    public:
        // The chains are compared by name, so the marker must answer with the name the expected
        // lists use, not with its own class name.
        QString name() const override { return QStringLiteral("ApiFailoverInterceptor"); }
    };
    bool on = true;
    QString base = ApiBases::production();
    bool enabled() const override { return on; }
    const QString& productionBase() const override { return base; }
    std::shared_ptr<Interceptor> createInterceptor(std::shared_ptr<HttpClient>, std::shared_ptr<DevConfig>) override
    {
        // Both arguments are ignored: the marker only has to show up at its place in the chain,
        // and no request passes through it.
        return std::make_shared<Marker>();
    }
};

// Accepts diagnostic records and drops them, for tests that need a sink to build the VPN client
// but do not look at what it receives.
class NullSink final : public HttpDiagnosticSink {
public:
    void record(qint64, const std::optional<QString>&, const QString&, std::optional<int>) override {}
};

// Holds what the client constructors need and builds every client anew on each call of chains(),
// so a change to a member, such as failover->on, shows in the next call. Members are destroyed in
// reverse order, so the HTTP fake with its timers goes last.
struct Clients {
    ScriptedHttp http;
    TempPreferences preferences;
    std::shared_ptr<FakeFailover> failover = std::make_shared<FakeFailover>();
    // Stays null in these tests. The update interceptor is only built and listed, never run, so it
    // has no refresh to ask for.
    std::shared_ptr<RefreshTokenRepository> repository;

    std::shared_ptr<AccessTokenInterceptor> access() { return std::make_shared<AccessTokenInterceptor>(preferences.prefs); }
    std::shared_ptr<UpdateTokenInterceptor> update() { return std::make_shared<UpdateTokenInterceptor>(preferences.prefs, repository); }
    std::shared_ptr<VpnHttpDiagnosticInterceptor> diagnostic()
    {
        return std::make_shared<VpnHttpDiagnosticInterceptor>(std::make_shared<NullSink>(), http.timers);
    }

    // The chain of every client in one flavor, by class name.
    QMap<QString, QStringList> chains(Flavor flavor)
    {
        // One developer configuration is shared by the clients of a call, while access() and
        // update() give each client its own interceptors. The clients are temporaries: only the
        // lists of names outlive the statement.
        const auto devConfig = std::make_shared<DevConfig>(preferences.prefs, flavor);
        QMap<QString, QStringList> result;
        result["Auth"] = AuthAppServerApiClient(failover, devConfig, access(), update(), flavor).chain();
        result["User"] = UserAppServerApiClient(failover, devConfig, access(), update(), flavor).chain();
        result["Main"] = MainAppServerApiClient(failover, devConfig, access(), update(), flavor).chain();
        result["Catalog"] = CatalogAppServerApiClient(failover, devConfig, access(), update(), flavor).chain();
        result["General"] = GeneralAppServerApiClient(failover, devConfig, access(), update(), flavor).chain();
        result["VPN"] = VPNAppServerApiClient(failover, devConfig, access(), update(), diagnostic(), flavor).chain();
        result["RefreshToken"] = RefreshTokenAppServerApiClient(failover, devConfig, flavor).chain();
        result["AppConfig"] = AppConfigServerApiClient(access(), failover, devConfig, flavor).chain();
        // The endpoint client takes no interceptors at all, hence the empty chain the tests expect
        // in both flavors.
        result["Endpoint"] = EndpointServerApiClient(flavor).chain();
        return result;
    }
};

const QString failoverName = QStringLiteral("ApiFailoverInterceptor");
const QString dev = QStringLiteral("DevBaseUrlInterceptor");
const QString access = QStringLiteral("AccessTokenInterceptor");
const QString update = QStringLiteral("UpdateTokenInterceptor");
const QString vpn = QStringLiteral("VpnHttpDiagnosticInterceptor");
const QString pretty = QStringLiteral("PrettyLogInterceptor");

TEST(ApiClients, ProductionChains)
{
    Clients clients;
    const auto chains = clients.chains(Flavor::production);
    for (const char* area : {"Auth", "User", "Main", "Catalog", "General"}) {
        // The order is part of the contract, not just the members: the failover comes before the
        // developer base, and the token interceptors follow. Swapping two entries fails the
        // comparison.
        EXPECT_EQ(chains[area], (QStringList{failoverName, dev, access, update})) << area;
    }
    // The diagnostic interceptor sits between the two token interceptors, so appending it at the
    // end of the common chain would not pass.
    EXPECT_EQ(chains["VPN"], (QStringList{failoverName, dev, access, vpn, update}));
    // The client that refreshes tokens carries neither token interceptor; with the update
    // interceptor in its chain, a refresh could set off another refresh.
    EXPECT_EQ(chains["RefreshToken"], (QStringList{failoverName, dev}));
    EXPECT_EQ(chains["AppConfig"], (QStringList{failoverName, dev, access}));
    EXPECT_TRUE(chains["Endpoint"].isEmpty());

    // The failover is looked up while a client is built: with the flag off, the next set of
    // clients leaves the interceptor out, and the rest of the chain keeps its order.
    clients.failover->on = false;
    EXPECT_EQ(clients.chains(Flavor::production)["User"], (QStringList{dev, access, update})) << "failover off when built";
}

TEST(ApiClients, DevelopChainsEndWithThePrettyLogAndHaveNoFailover)
{
    Clients clients;
    const auto chains = clients.chains(Flavor::develop);
    for (const char* area : {"Auth", "User", "Main", "Catalog", "General"}) {
        // The fake failover is still switched on here, so its absence comes from the flavor alone.
        EXPECT_EQ(chains[area], (QStringList{dev, access, update, pretty})) << area;
    }
    EXPECT_EQ(chains["VPN"], (QStringList{dev, access, vpn, update, pretty}));
    EXPECT_EQ(chains["RefreshToken"], (QStringList{dev, pretty}));
    EXPECT_EQ(chains["AppConfig"], (QStringList{dev, access, pretty}));
    EXPECT_TRUE(chains["Endpoint"].isEmpty());
}

TEST(ApiClients, BasesAndTimeouts)
{
    Clients clients;
    // The failover and the developer configuration may both be null, even in production; the
    // constructor has to cope with that.
    const AppConfigServerApiClient appConfig(clients.access(), nullptr, nullptr, Flavor::production);
    EXPECT_EQ(appConfig.connectTimeout(), 5s);
    EXPECT_EQ(appConfig.receiveTimeout(), 5s);
    EXPECT_EQ(appConfig.baseUrl(), ApiBases::production());
    const UserAppServerApiClient user(nullptr, nullptr, clients.access(), clients.update(), Flavor::develop);
    // The application configuration gives up after 5 seconds, while an ordinary client waits up to
    // 90 seconds for its reply.
    EXPECT_EQ(user.receiveTimeout(), 90s);
    EXPECT_EQ(user.baseUrl(), ApiBases::develop());
    // Without a base of its own, this client depends on the caller to give full addresses.
    EXPECT_EQ(EndpointServerApiClient().baseUrl(), QString());
    EXPECT_EQ(QUrl(ApiBases::production()).path(), QStringLiteral("/api"));
    EXPECT_EQ(QUrl(ApiBases::develop()).path(), QStringLiteral("/api"));
}

TEST(ApiClients, DeployedBaseIsTakenOnlyWhenItIsHttps)
{
    const struct {
        const char* value;
        const char* base;
    } cases[] = {
        {"https://127.0.0.1:18443/api", "https://127.0.0.1:18443/api"},
        {" https://api.example.test/api/ ", "https://api.example.test/api"},
        {"http://127.0.0.1:18443/api", ""},
        {"https:///api", ""},
        {"ftp://example.test/api", ""},
        {"https://example.test/api?x=1", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApiBases::fromSetting(QString::fromUtf8(c.value)), QString::fromUtf8(c.base)) << c.value;
    }
    // The variable belongs to the whole process, so it is cleared before the built-in base is
    // read; otherwise builtIn could hold a deployed base and the last comparison would prove
    // nothing.
    qunsetenv("TAVIX_API_BASE");
    const QString builtIn = ApiBases::production();
    qputenv("TAVIX_API_BASE", "https://127.0.0.1:18443/api");
    // The variable is read again on each call, not once at start-up, and it moves the production
    // base only.
    EXPECT_EQ(ApiBases::production(), QStringLiteral("https://127.0.0.1:18443/api"));
    EXPECT_NE(ApiBases::develop(), QStringLiteral("https://127.0.0.1:18443/api"));
    qputenv("TAVIX_API_BASE", "http://127.0.0.1:18443/api");
    // A rejected value falls back to the built-in base instead of giving an empty one.
    EXPECT_EQ(ApiBases::production(), builtIn);
    qunsetenv("TAVIX_API_BASE");
}

TEST(ServiceRegistrationTest, LifetimesAndWhatIsBuilt)
{
    // Declared before the locator so that the directory is removed only after the locator has been
    // destroyed.
    QTemporaryDir dir;
    ServiceLocator locator;
    locator.registerSingleton<TimerService>(std::make_shared<FakeTimerService>());  // as the composition root does
    await(ServiceRegistration::init(locator, ServiceModule(dir.path())));
    // The VPN client's diagnostic interceptor takes a sink, so one is registered before that
    // client is first asked for below.
    locator.registerSingleton<HttpDiagnosticSink>(std::make_shared<NullSink>());

    EXPECT_EQ(locator.get<UserAppServerApiClient>(), locator.get<UserAppServerApiClient>());
    // Two calls must give two objects. Both pointers are alive during the comparison, so a reused
    // address cannot make them look equal.
    EXPECT_NE(locator.get<UpdateTokenInterceptor>(), locator.get<UpdateTokenInterceptor>());
    EXPECT_NE(locator.get<ConnectivityInterceptor>(), locator.get<ConnectivityInterceptor>());
    EXPECT_EQ(locator.get<AppPreferences>(), locator.get<AppPreferences>());
    // Compares the objects, not their contents: preferences and direct users of the store must
    // share one instance, or a write through one would not be seen through the other.
    EXPECT_EQ(locator.get<AppPreferences>()->sharedStore(), locator.get<PreferencesStore>());
    EXPECT_NE(dynamic_cast<RefreshTokenRepositoryImpl*>(locator.get<RefreshTokenRepository>().get()), nullptr);
    // The interface and the implementation are registered separately but must lead to the same
    // object, so that its state is not split in two.
    EXPECT_EQ(locator.get<EndpointRepository>(), locator.get<EndpointRepositoryImpl>());
    EXPECT_NE(dynamic_cast<ClientLogRepositoryImpl*>(locator.get<ClientLogRepository>().get()), nullptr);
    EXPECT_NE(dynamic_cast<AppConfigRepositoryImpl*>(locator.get<AppConfigRepository>().get()), nullptr);
    EXPECT_EQ(locator.get<ClientLogLocalDataSource>(), locator.get<ClientLogLocalDataSource>());
    // The failover service is itself the connection repository. The cast gives the address of that
    // base part, which can differ from the address of the whole object.
    EXPECT_EQ(locator.get<EndpointConnectionRepository>().get(),
              static_cast<EndpointConnectionRepository*>(locator.get<ApiFailoverService>().get()));
    // The service areas' repositories: one object each, under the domain interface.
    EXPECT_NE(dynamic_cast<VPNRepositoryImpl*>(locator.get<VPNRepository>().get()), nullptr);
    EXPECT_NE(dynamic_cast<AuthRepositoryImpl*>(locator.get<AuthRepository>().get()), nullptr);
    EXPECT_NE(dynamic_cast<UserRepositoryImpl*>(locator.get<UserRepository>().get()), nullptr);
    EXPECT_NE(dynamic_cast<LocaleRepositoryImpl*>(locator.get<MainRepository>().get()), nullptr);
    EXPECT_NE(dynamic_cast<CatalogRepositoryImpl*>(locator.get<CatalogRepository>().get()), nullptr);
    EXPECT_EQ(locator.get<UserRepository>(), locator.get<UserRepository>());
    EXPECT_EQ(locator.get<AuthRemoteDataSource>(), locator.get<AuthRemoteDataSource>());
    // The production client starts with the failover; the develop build has none.
    const QStringList failoverFirst = kAppFlavor() == Flavor::production ? QStringList{QStringLiteral("ApiFailoverInterceptor")} : QStringList{};
    // The expected order is the one from the chain tests above, so the registration has to pass
    // the interceptors just as the hand-built clients do. The flavor is that of the build, hence
    // the two optional ends.
    EXPECT_EQ(locator.get<VPNAppServerApiClient>()->chain(),
              failoverFirst + (QStringList{dev, access, vpn, update}) + (kAppFlavor() == Flavor::develop ? QStringList{pretty} : QStringList{}));
    // The builder's environment is reached through static calls and outlives this locator, so it
    // is reset for the tests that follow.
    HttpClientBuilder::resetEnvironment();
}

// The registration used to drop a transport installed before it once the process had a timer
// service; every client must reach the one transport, wherever it was put.
TEST(ServiceRegistrationTest, ClientsUseTheTransportGivenBeforeTheRegistration)
{
    // The first pass puts the transport in the locator, the second installs it in the HTTP
    // environment. Both must end with the same transport in the locator and in the client.
    for (const bool inLocator : {true, false}) {
        QTemporaryDir dir;
        ServiceLocator locator;
        auto timers = std::make_shared<FakeTimerService>();
        auto transport = std::make_shared<FakeHttpTransport>(*timers);
        locator.registerSingleton<TimerService>(timers);
        // Optional because only one pass needs it, yet it must live through the registration and
        // the checks; a local in the else branch would be gone before init runs.
        std::optional<ScopedHttpEnvironment> installed;
        if (inLocator) {
            locator.registerSingleton<HttpTransport>(transport);
        } else {
            installed.emplace(transport, nullptr);
        }
        await(ServiceRegistration::init(locator, ServiceModule(dir.path())));
        EXPECT_EQ(locator.get<HttpTransport>(), transport) << inLocator;
        EXPECT_EQ(locator.get<EndpointServerApiClient>()->httpClient().transport(), transport) << inLocator;
        // Even when only a transport was installed, the client's timers must be the registered
        // ones. The fake transport was built on that same object, so one clock drives both.
        EXPECT_EQ(&locator.get<EndpointServerApiClient>()->httpClient().timers(), timers.get()) << inLocator;
        HttpClientBuilder::resetEnvironment();
    }
}

// A sign-out just before quitting: its write is queued behind a running one when the loop ends.
TEST(ServiceRegistrationTest, QuittingWritesThePreferencesChangedLast)
{
    QTemporaryDir dir;
    ServiceLocator locator;
    locator.registerSingleton<TimerService>(std::make_shared<FakeTimerService>());
    // Kept in a variable because the path of the preferences file is needed again after the
    // registration.
    const ServiceModule module(dir.path());
    await(ServiceRegistration::init(locator, module));
    const auto store = locator.get<PreferencesStore>();
    // Started runs the task without waiting for its end. This write is therefore still under way
    // when the removal is requested, and the removal has to queue behind it.
    Started<bool> running(store->setString(AppPreferences::accessTokenKey, QStringLiteral("secret")));
    Started<bool> signOut(store->remove(AppPreferences::accessTokenKey));
    // Qt keeps this signal private to the application object, so it is invoked by name. That runs
    // the connected handlers without ending the test process.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    // No event loop has turned since the signal, so the handler itself must have waited for the
    // queued write. done() is asked first because value() needs a finished task.
    EXPECT_TRUE(signOut.done() && signOut.value());
    QFile file(module.preferencesPath());
    // A file that cannot be read would also contain no token, so opening it is asserted before the
    // content is checked.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("secret"));
    QCoreApplication::processEvents();  // the write loop notices its write ended and stops
    HttpClientBuilder::resetEnvironment();
}

TEST(ServiceRegistrationTest, AStoreThatCannotBeOpenedFailsTheRegistration)
{
    QTemporaryDir dir;
    // A directory takes the name of the preferences file, which makes opening the store fail
    // without relying on file permissions.
    ASSERT_TRUE(QDir(dir.path()).mkdir(ServiceModule::preferencesFileName));  // unreadable as a file
    ServiceLocator locator;
    EXPECT_ANY_THROW(await(ServiceRegistration::init(locator, ServiceModule(dir.path()))));
    // The failure must come before the clients are registered, so that nobody can get a client
    // whose preferences never opened.
    EXPECT_FALSE(locator.isRegistered<UserAppServerApiClient>());
}

}  // namespace
