/*
 * Carries out the program's start-up steps, mostly as thin calls to configuration singletons and
 * to services found in the locator. The caller decides the order; a step that returns a task is
 * finished when that task is, while the void steps are done on return. One piece of state links
 * two methods: ensureUiBinding gives the engine client a wait on m_rootViewDrawn, and
 * rootViewDrawn ends that wait.
 */
#include "tavix_app/production_startup_steps.h"

#include "data/src/config/data_config.h"
#include "data/src/dev/dev_config.h"
#include "domain/src/config/domain_config.h"
#include "engine/include/veltra/engine.h"
#include "shared/async/completion.h"
#include "shared/config/service_locator.h"
#include "shared/config/shared_config.h"
#include "shared/constants/env_constants.h"
#include "tavix_app/app/app_config/app_config_auth_coordinator.h"
#include "tavix_app/app/app_config/app_config_endpoint_coordinator.h"
#include "tavix_app/app/app_config/app_config_store.h"
#include "tavix_app/app/client_logs/client_log_delivery_coordinator.h"
#include "tavix_app/app/client_logs/client_log_service.h"
#include "tavix_app/app/client_logs/client_screen_log_tracker.h"
#include "tavix_app/app/endpoints/endpoint_store.h"
#include "tavix_app/app/logic/billing_hook.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app_config.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/router_desktop.h"
#include "veltra_singbox_client/src/desktop/singbox_desktop.h"

#include <QDebug>
#include <QSysInfo>
#include <QVariantMap>

namespace tavix {

namespace {

// The completion is taken by value so that it lives in the coroutine's frame while suspended. This
// relies on copies sharing one state, since rootViewDrawn completes the member and not this copy.
QCoro::Task<> untilDrawn(Completion<> drawn)
{
    co_await drawn;
}

}  // namespace

QString ProductionStartupSteps::firebaseSkipped()
{
#if defined(Q_OS_WIN)
    const QString platform = QStringLiteral("windows");
#elif defined(Q_OS_LINUX)
    const QString platform = QStringLiteral("linux");
#else
    // Elsewhere the kernel's name is used, for example "darwin" on macOS.
    const QString platform = QSysInfo::kernelType();
#endif
    return QStringLiteral("Firebase initialization skipped on ") + platform;
}

// Only the locator's address is kept, so the locator must outlive this object. The services are
// looked up later, step by step, and need not be registered yet.
ProductionStartupSteps::ProductionStartupSteps(ServiceLocator& locator, veltra::MethodChannel windowManager)
    : m_locator(&locator), m_windowManager(std::move(windowManager))
{
}

void ProductionStartupSteps::platformConfig()
{
    AppPlatformConfig::init();
}

void ProductionStartupSteps::ensureUiBinding()
{
    // The engine client is registered here: it has no package configuration of its own. Its
    // daemon protocol (gRPC and its libraries) loads once the daemon answers, and never before the
    // root view's first frame, so neither the loader nor gRPC's threads hold that frame up.
    SingboxDesktop::registerWith(*m_locator, [drawn = m_rootViewDrawn]() { return untilDrawn(drawn); });
}

QCoro::Task<> ProductionStartupSteps::windowManager()
{
    // Texts are made outside co_await: GCC 12 miscompiles string literals there.
    const QString ensureInitialized = QStringLiteral("ensureInitialized");
    const QString setPreventClose = QStringLiteral("setPreventClose");
    const QString setTitleBarStyle = QStringLiteral("setTitleBarStyle");
    const QVariantMap titleBar{{QStringLiteral("titleBarStyle"), QStringLiteral("normal")},
                               {QStringLiteral("windowButtonVisibility"), true}};
    // The steps may go while a call waits (the program ended): the rest runs on a copy.
    const veltra::MethodChannel window = m_windowManager;
    // The calls go out one at a time: each must be answered before the next is sent.
    co_await window.invokeMethod(ensureInitialized);
    // From here on the close button only reports "close": the application decides when to quit.
    co_await window.invokeMethod(setPreventClose, true);
    co_await window.invokeMethod(setTitleBarStyle, titleBar);
}

void ProductionStartupSteps::envConstants()
{
    EnvConstants::init();
}

QCoro::Task<> ProductionStartupSteps::sharedConfig()
{
    // Awaited, not just started, so the caller can rely on the configuration being ready before it
    // runs the next step. The data, domain and application configurations work the same way.
    co_await SharedConfig::instance().init();
}

QCoro::Task<> ProductionStartupSteps::firebaseInit()
{
    // Logging is all this step does. noquote drops the quotation marks that qInfo would otherwise
    // put around a QString.
    qInfo().noquote() << firebaseSkipped();
    // Makes the function a coroutine; without it the body would have to build and return a task
    // itself.
    co_return;
}

QCoro::Task<> ProductionStartupSteps::dataConfig()
{
    co_await DataConfig::instance().init();
}

QCoro::Task<> ProductionStartupSteps::domainConfig()
{
    co_await DomainConfig::instance().init();
}

QCoro::Task<> ProductionStartupSteps::appConfig()
{
    co_await app::AppConfig::instance().init();
}

QCoro::Task<> ProductionStartupSteps::devConfig()
{
    // The local pointer lives in the coroutine's frame and keeps the object alive while init is
    // suspended. The endpoint store, configuration store and billing hook steps hold theirs for
    // the same reason.
    const auto dev = m_locator->get<DevConfig>();
    co_await dev->init();
}

QCoro::Task<> ProductionStartupSteps::endpointStore()
{
    const auto store = m_locator->get<EndpointStore>();
    co_await store->initialize();
}

void ProductionStartupSteps::appConfigCoordinators()
{
    // Both calls are synchronous, so the endpoint coordinator's initialize has returned before the
    // authentication one begins.
    m_locator->get<AppConfigEndpointCoordinator>()->initialize();
    m_locator->get<AppConfigAuthCoordinator>()->initialize();
}

void ProductionStartupSteps::clientLogInitialize()
{
    m_locator->get<ClientLogService>()->initialize();
}

QCoro::Task<> ProductionStartupSteps::appConfigStoreInitialize()
{
    const auto store = m_locator->get<AppConfigStore>();
    co_await store->initialize();
}

void ProductionStartupSteps::logLaunch(const QDateTime& launchTime)
{
    m_locator->get<ClientLogService>()->logLaunch(launchTime);
}

void ProductionStartupSteps::startClientLogDelivery()
{
    m_locator->get<ClientLogDeliveryCoordinator>()->start();
}

bool ProductionStartupSteps::hasBillingHook()
{
    // Lets the caller ask before billingHookInitialize looks the hook up. The application's entry
    // registers one before it spawns the bootstrap.
    return m_locator->isRegistered<BillingHook>();
}

QCoro::Task<> ProductionStartupSteps::billingHookInitialize()
{
    const auto hook = m_locator->get<BillingHook>();
    co_await hook->initialize();
}

void ProductionStartupSteps::setRouter()
{
    // The navigation service receives the router's address, so the router has to stay alive as
    // long as navigation is used.
    navigationService().setRouter(&routerDesktop());
}

void ProductionStartupSteps::screenLogTracker()
{
    m_locator->get<ClientScreenLogTracker>()->initialize();
}

void ProductionStartupSteps::rootViewDrawn()
{
    // Until this runs, every wait handed out by ensureUiBinding stays suspended, and with it the
    // loading of the daemon protocol.
    m_rootViewDrawn.complete();
}

}  // namespace tavix
