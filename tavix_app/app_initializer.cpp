#include "tavix_app/app_initializer.h"

#include "shared/async/spawn.h"
#include "shared/async/with_timeout.h"
#include "tavix_app/startup_steps.h"

#include <exception>
#include <optional>
#include <utility>

namespace tavix {

AppInitializer::~AppInitializer()
{
    end();
}

void AppInitializer::end()
{
    m_ended = true;
    // Taken out first: each resumed wait removes itself from the list.
    const std::vector<Completion<bool>> waits = std::exchange(m_waits, {});
    for (Completion<bool> wait : waits) {
        wait.complete(false);
    }
}

QCoro::Task<bool> AppInitializer::awaitStep(QCoro::Task<> step)
{
    if (m_ended) {
        co_return false;  // the step was started already and runs on by itself
    }
    Completion<bool> first;
    m_waits.push_back(first);
    // `first` settles with the step's end or its error, unless end() settles it sooner.
    detail::forwardVoidInto(std::move(step), first);
    std::optional<bool> finished;
    std::exception_ptr failure;
    try {
        finished = co_await first;
    } catch (...) {
        failure = std::current_exception();
    }
    std::erase(m_waits, first);
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return *finished;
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
