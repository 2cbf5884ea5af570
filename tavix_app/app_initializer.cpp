#include "tavix_app/app_initializer.h"

#include "shared/async/spawn.h"
#include "tavix_app/startup_steps.h"

namespace tavix {

namespace {

// The configuration store loads on while start-up goes on; the launch record and the delivery
// schedule wait for it and are skipped when it fails.
QCoro::Task<> loadConfigThenLog(StartupSteps& steps, QDateTime launchTime)
{
    co_await steps.appConfigStoreInitialize();
    steps.logLaunch(launchTime);
    steps.startClientLogDelivery();
}

}  // namespace

QCoro::Task<> AppInitializer::init(QDateTime launchTime)
{
    m_steps.platformConfig();
    m_steps.ensureUiBinding();
    co_await m_steps.windowManager();
    m_steps.envConstants();
    co_await m_steps.sharedConfig();
    co_await m_steps.firebaseInit();
    co_await m_steps.dataConfig();
    co_await m_steps.domainConfig();
    co_await m_steps.appConfig();
    co_await m_steps.devConfig();
    co_await m_steps.endpointStore();
    m_steps.appConfigCoordinators();
    m_steps.clientLogInitialize();
    spawn(loadConfigThenLog(m_steps, std::move(launchTime)), QStringLiteral("AppInitializer"));
    if (m_steps.hasBillingHook()) {
        co_await m_steps.billingHookInitialize();
    }
    m_steps.setRouter();
    m_steps.screenLogTracker();
}

}  // namespace tavix
