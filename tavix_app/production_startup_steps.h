#pragma once

#include "engine/include/veltra/method_channel.h"
#include "shared/async/completion.h"
#include "tavix_app/startup_steps.h"

namespace tavix {

class ServiceLocator;

// The start-up steps of the program: the packages' configurations and what they registered.
class ProductionStartupSteps final : public StartupSteps {
public:
    // Names the platform the program runs on ("windows" on Windows).
    static QString firebaseSkipped();

    ProductionStartupSteps(ServiceLocator& locator, veltra::MethodChannel windowManager);

    void platformConfig() override;
    void ensureUiBinding() override;
    QCoro::Task<> windowManager() override;
    void envConstants() override;
    QCoro::Task<> sharedConfig() override;
    QCoro::Task<> firebaseInit() override;
    QCoro::Task<> dataConfig() override;
    QCoro::Task<> domainConfig() override;
    QCoro::Task<> appConfig() override;
    QCoro::Task<> devConfig() override;
    QCoro::Task<> endpointStore() override;
    void appConfigCoordinators() override;
    void clientLogInitialize() override;
    QCoro::Task<> appConfigStoreInitialize() override;
    void logLaunch(const QDateTime& launchTime) override;
    void startClientLogDelivery() override;
    bool hasBillingHook() override;
    QCoro::Task<> billingHookInitialize() override;
    void setRouter() override;
    void screenLogTracker() override;

    // The application's own first frame is on screen: what waited for it may load now.
    void rootViewDrawn();

private:
    ServiceLocator* m_locator;
    veltra::MethodChannel m_windowManager;
    Completion<> m_rootViewDrawn;
};

}  // namespace tavix
