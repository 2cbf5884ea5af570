#include "tavix_app/app_initializer.h"

#include "shared/async/spawn.h"
#include "shared/async/with_timeout.h"
#include "shared/errors/wait_ended.h"
#include "tavix_app/startup_steps.h"

#include <exception>
#include <utility>

namespace tavix {

AppInitializer::~AppInitializer()
{
    end();
}

void AppInitializer::end()
{
    m_waits.endAll();
}

QCoro::Task<bool> AppInitializer::awaitStep(QCoro::Task<> step)
{
    if (m_waits.hasEnded()) {
        co_return false;  // the step was started already and runs on by itself
    }
    Completion<bool> first;
    const PendingWaits::Hold pending = m_waits.add(first);
    // `first` settles with the step's end or its error, unless end() fails it sooner.
    detail::forwardVoidInto(std::move(step), first);
    std::exception_ptr failure;
    try {
        co_await first;
    } catch (const WaitEnded&) {
        co_return false;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return true;
}

// The configuration store loads on while start-up goes on; the launch record and the delivery
// schedule wait for it and are skipped when it fails.
QCoro::Task<> AppInitializer::loadConfigThenLog(QDateTime launchTime)
{
    const bool loaded = co_await awaitStep(m_steps.appConfigStoreInitialize());
    if (!loaded) {
        co_return;
    }
    m_steps.logLaunch(launchTime);
    m_steps.startClientLogDelivery();
}

QCoro::Task<bool> AppInitializer::init(QDateTime launchTime)
{
    m_steps.platformConfig();
    m_steps.ensureUiBinding();
    // Each wait's answer is named before it is tested: GCC 12 mishandles a co_await in a
    // condition (the awaiting frame is lost).
    const bool windowReady = co_await awaitStep(m_steps.windowManager());
    if (!windowReady) {
        co_return false;
    }
    m_steps.envConstants();
    // The packages' configurations, one after the other.
    using Step = QCoro::Task<> (StartupSteps::*)();
    const Step configurations[] = {&StartupSteps::sharedConfig, &StartupSteps::firebaseInit, &StartupSteps::dataConfig,
                                   &StartupSteps::domainConfig, &StartupSteps::appConfig,    &StartupSteps::devConfig,
                                   &StartupSteps::endpointStore};
    for (const Step step : configurations) {
        const bool configured = co_await awaitStep((m_steps.*step)());
        if (!configured) {
            co_return false;
        }
    }
    m_steps.appConfigCoordinators();
    m_steps.clientLogInitialize();
    spawn(loadConfigThenLog(std::move(launchTime)), QStringLiteral("AppInitializer"));
    if (m_steps.hasBillingHook()) {
        const bool billingReady = co_await awaitStep(m_steps.billingHookInitialize());
        if (!billingReady) {
            co_return false;
        }
    }
    m_steps.setRouter();
    m_steps.screenLogTracker();
    co_return true;
}

}  // namespace tavix
