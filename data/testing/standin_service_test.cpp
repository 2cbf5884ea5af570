/*
 * Connects the data package to a service process that one test suite shares, while each test has
 * its own locator, folder and virtual clock. SetUp() resets the service and installs process-wide
 * overrides for connectivity and HTTP, which TearDown() takes back. Requests are then checked
 * through the journal that the service keeps.
 */
#include "data/testing/standin_service_test.h"

#include "data/src/dev/dev_config.h"
#include "data/src/di/service_registration.h"
#include "data/src/repositories/source/remote/client/base/http_client_builder.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "data/src/repositories/source/remote/client/endpoint_server_api_client.h"
#include "data/src/repositories/source/remote/endpoint_api_service.h"
#include "data/src/repositories/source/remote/endpoint_remote_data_source.h"
#include "data/src/repositories/source/remote/endpoint_trusted_keys.h"
#include "data/testing/pump_until.h"
#include "shared/testing/support/fake_connectivity_checker.h"

#include <QJsonArray>

namespace tavix::testing {

void StandinServiceTest::SetUpTestSuite()
{
    service = std::make_unique<StandinServiceProcess>();
    if (!service->start()) {
        // The message is copied before the process object that holds it is dropped. A null
        // `service` is what tells SetUp() to skip.
        startError = service->error();
        service.reset();
    }
}

void StandinServiceTest::TearDownTestSuite()
{
    service.reset();
}

void StandinServiceTest::SetUp()
{
    if (!service) {
        // Returns from SetUp() at once; GoogleTest still runs TearDown(), which therefore must not
        // depend on `service`.
        GTEST_SKIP() << "stand-in service: " << startError.toStdString();
    }
    service->reset();
    // Online whatever the machine's own links say: the stand-in answers on loopback, where a
    // network namespace with no default route would otherwise count as offline.
    ConnectivityChecker::setShared(std::make_shared<FakeConnectivityChecker>());
    // Registered ahead of the package's own services, so that the virtual clock is there for
    // whatever init() resolves.
    locator.registerSingleton<TimerService>(timers);
    await(ServiceRegistration::init(locator, ServiceModule(dir.path())));
    // The environment gets a plain pointer to the timers. The fixture owns them, and TearDown()
    // resets the environment before the fixture's members are destroyed.
    HttpClientBuilder::setEnvironment(std::make_shared<QtHttpTransport>(service->caCertificates()), timers.get());
    // Has to follow init(), since DevConfig comes from the locator.
    await(locator.get<DevConfig>()->setBaseUrl(service->apiBase()));
}

void StandinServiceTest::TearDown()
{
    HttpClientBuilder::resetEnvironment();
    ConnectivityChecker::setShared(nullptr);
}

void StandinServiceTest::trustStandinCatalog()
{
    const QJsonObject info = service->call("GET", QStringLiteral("/control/info")).json().toObject();
    const QJsonObject keys = info.value(QStringLiteral("catalog_keys")).toObject();
    const QString serviceName = info.value(QStringLiteral("service_name")).toString();
    // The factories capture the locator by pointer, as they run after this method has returned;
    // `serviceName` and `keys` are copied for the same reason.
    ServiceLocator* l = &locator;
    l->registerLazySingleton<EndpointApiService>([l, serviceName]() {
        return std::make_shared<EndpointApiService>(l->get<EndpointServerApiClient>(), HttpClientBuilder::timers(),
                                                    serviceName);
    });
    l->registerLazySingleton<EndpointRemoteDataSource>([l, keys]() {
        QMap<QString, QString> trusted;
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            trusted.insert(it.key(), it.value().toString());
        }
        return std::make_shared<EndpointRemoteDataSource>(EndpointTrustedKeys(trusted), HttpClientBuilder::timers(),
                                                          l->get<EndpointApiService>());
    });
}

void StandinServiceTest::pumpUntil(const std::function<bool()>& done)
{
    // Qualified because the plain name would find this member again. The result is dropped: when
    // the time limit expires this returns normally, and run() notices by checking done() itself.
    testing::pumpUntil(*timers, done);
}

int StandinServiceTest::count(const QString& path)
{
    return static_cast<int>(service->requests(path).size());
}

QJsonObject StandinServiceTest::lastRequest(const QString& path)
{
    const QJsonArray entries = service->requests(path);
    // An empty object means that the path was not requested, so a test reading a field from it
    // gets an undefined value.
    return entries.isEmpty() ? QJsonObject() : entries.last().toObject();
}

}  // namespace tavix::testing
