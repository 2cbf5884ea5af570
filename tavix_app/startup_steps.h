#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>

namespace tavix {

// The pieces the start-up runs, one per step; AppInitializer fixes their order and which are
// awaited. The production set calls the packages; tests record the order.
class StartupSteps {
public:
    virtual ~StartupSteps() = default;

    virtual void platformConfig() = 0;                    // 1
    virtual void ensureUiBinding() = 0;                   // 2
    virtual QCoro::Task<> windowManager() = 0;            // 3
    virtual void envConstants() = 0;                      // 4
    virtual QCoro::Task<> sharedConfig() = 0;             // 5
    virtual QCoro::Task<> firebaseInit() = 0;             // 6
    virtual QCoro::Task<> dataConfig() = 0;               // 7
    virtual QCoro::Task<> domainConfig() = 0;             // 8
    virtual QCoro::Task<> appConfig() = 0;                // 9
    virtual QCoro::Task<> devConfig() = 0;                // 10
    virtual QCoro::Task<> endpointStore() = 0;            // 11
    virtual void appConfigCoordinators() = 0;             // 12
    virtual void clientLogInitialize() = 0;               // 13
    virtual QCoro::Task<> appConfigStoreInitialize() = 0; // 14, not awaited
    virtual void logLaunch(const QDateTime& launchTime) = 0;
    virtual void startClientLogDelivery() = 0;
    virtual bool hasBillingHook() = 0;                    // 15
    virtual QCoro::Task<> billingHookInitialize() = 0;
    virtual void setRouter() = 0;                         // 16
    virtual void screenLogTracker() = 0;                  // 17
};

}  // namespace tavix
