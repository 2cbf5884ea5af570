/*
 * Drives the start-up sequence of AppInitializer against a recording double. RecordingSteps notes
 * each step by name, and its asynchronous steps wait on a gate that the test completes or fails.
 * Started holds the running init() task, so a test can open one gate and look at how far the
 * sequence got. No event loop runs in between: the tests rely on an opened gate resuming the
 * start-up at once.
 */
#include "tavix_app/app_initializer.h"

#include "shared/async/completion.h"
#include "shared/log/log.h"
#include "shared/testing/support/async_test.h"
#include "tavix_app/startup_steps.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using namespace tavix;
using tavix::testing::Started;

namespace {

// Records every step; an awaited step ends only when the test opens its gate.
class RecordingSteps final : public StartupSteps {
public:
    // Names in the order the steps were started; an awaited step is entered when it begins, not
    // when it ends.
    QStringList order;
    // A gate is created on first use from either side, so a test may open it before its step has
    // run; the step then does not wait.
    std::map<QString, Completion<>> gates;
    bool billing = true;

    void open(const QString& step) { gate(step).complete(); }
    void fail(const QString& step) { gate(step).fail(std::make_exception_ptr(std::runtime_error(step.toStdString()))); }

    void platformConfig() override { order << "platformConfig"; }
    void ensureUiBinding() override { order << "ensureUiBinding"; }
    QCoro::Task<> windowManager() override { return awaited("windowManager"); }
    void envConstants() override { order << "envConstants"; }
    QCoro::Task<> sharedConfig() override { return awaited("sharedConfig"); }
    QCoro::Task<> firebaseInit() override { return awaited("firebaseInit"); }
    QCoro::Task<> dataConfig() override { return awaited("dataConfig"); }
    QCoro::Task<> domainConfig() override { return awaited("domainConfig"); }
    QCoro::Task<> appConfig() override { return awaited("appConfig"); }
    QCoro::Task<> devConfig() override { return awaited("devConfig"); }
    QCoro::Task<> endpointStore() override { return awaited("endpointStore"); }
    void appConfigCoordinators() override { order << "appConfigCoordinators"; }
    void clientLogInitialize() override { order << "clientLogInitialize"; }
    QCoro::Task<> appConfigStoreInitialize() override { return awaited("appConfigStoreInitialize"); }
    void logLaunch(const QDateTime& launchTime) override
    {
        order << "logLaunch";
        launchedAt = launchTime;
    }
    void startClientLogDelivery() override { order << "startClientLogDelivery"; }
    bool hasBillingHook() override { return billing; }
    QCoro::Task<> billingHookInitialize() override { return awaited("billingHookInitialize"); }
    void setRouter() override { order << "setRouter"; }
    void screenLogTracker() override { order << "screenLogTracker"; }

    QDateTime launchedAt;

private:
    Completion<>& gate(const QString& step) { return gates[step]; }
    // The name is taken by value so that the coroutine frame owns it, whatever happens to the
    // caller's temporary string.
    QCoro::Task<> awaited(QString step)
    {
        order << step;
        // This copy shares its state with the gate in the map: open() completes the one in the
        // map, and the wait here ends.
        Completion<> done = gate(step);
        co_await done;
    }
};

// The steps init() waits for in every run, in order. billingHookInitialize is left out because it
// depends on hasBillingHook(), and appConfigStoreInitialize because init() starts it without
// waiting.
const QStringList awaitedSteps{"windowManager", "sharedConfig", "firebaseInit", "dataConfig",
                               "domainConfig",  "appConfig",    "devConfig",    "endpointStore"};

TEST(AppInitializer, StepsRunInOrderEachAwaitedOneEndingFirst)
{
    RecordingSteps steps;
    AppInitializer initializer(steps);
    // A fixed time, so that the check at the end can tell the time passed to init() from the
    // clock's time when the launch is logged.
    const QDateTime launch(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    Started<bool> running(initializer.init(launch));
    for (const QString& step : awaitedSteps) {
        ASSERT_EQ(steps.order.last(), step) << "started before the previous step ended";
        steps.open(step);
    }
    // The gate of appConfigStoreInitialize is still closed here, so reaching the billing step
    // shows that the configuration load does not hold up the start-up.
    EXPECT_EQ(steps.order.last(), QStringLiteral("billingHookInitialize"));
    steps.open(QStringLiteral("billingHookInitialize"));
    ASSERT_TRUE(running.done());
    EXPECT_TRUE(running.value());
    EXPECT_EQ(steps.order, (QStringList{"platformConfig", "ensureUiBinding", "windowManager", "envConstants", "sharedConfig",
                                        "firebaseInit", "dataConfig", "domainConfig", "appConfig", "devConfig",
                                        "endpointStore", "appConfigCoordinators", "clientLogInitialize",
                                        "appConfigStoreInitialize", "billingHookInitialize", "setRouter",
                                        "screenLogTracker"}));

    // The configuration arrives long after start-up: the launch record keeps the launch time.
    steps.open(QStringLiteral("appConfigStoreInitialize"));
    // Seventeen names were checked above, so index 17 is the first one added by the finished
    // configuration load.
    EXPECT_EQ(steps.order.mid(17), (QStringList{"logLaunch", "startClientLogDelivery"}));
    EXPECT_EQ(steps.launchedAt, launch);
}

TEST(AppInitializer, FailedConfigurationLoadSkipsLaunchRecordAndDeliveryOnly)
{
    Log::resetForTesting();
    RecordingSteps steps;
    steps.billing = false;
    // With the gates opened beforehand no step waits, and init() runs to its end without further
    // help from the test.
    for (const QString& step : awaitedSteps) {
        steps.open(step);
    }
    AppInitializer initializer(steps);
    Started<bool> running(initializer.init(QDateTime::currentDateTimeUtc()));
    ASSERT_TRUE(running.done());
    running.rethrow();
    EXPECT_FALSE(steps.order.contains(QStringLiteral("billingHookInitialize")));
    // The load fails after init() has already finished, so the error cannot change its result;
    // only the two steps that depend on the load must stay out.
    steps.fail(QStringLiteral("appConfigStoreInitialize"));
    EXPECT_FALSE(steps.order.contains(QStringLiteral("logLaunch")));
    EXPECT_FALSE(steps.order.contains(QStringLiteral("startClientLogDelivery")));
    Log::resetForTesting();
}

TEST(AppInitializer, AFailedAwaitedStepEndsTheStartUp)
{
    RecordingSteps steps;
    AppInitializer initializer(steps);
    Started<bool> running(initializer.init(QDateTime::currentDateTimeUtc()));
    steps.open(QStringLiteral("windowManager"));
    steps.open(QStringLiteral("sharedConfig"));
    steps.fail(QStringLiteral("firebaseInit"));
    // The error of the step comes out of init() itself, and dataConfig, the next in line, is never
    // started.
    ASSERT_TRUE(running.failed());
    EXPECT_EQ(steps.order.last(), QStringLiteral("firebaseInit"));
}

// The program ends while the start-up waits: it stops where it is, starts nothing more and
// records no launch, whichever step held it.
TEST(AppInitializer, EndedWhileAStepWaitsGoesNoFurther)
{
    struct Case {
        const char* name;
        // With 0 the start-up stands in windowManager. With 4 it has passed dataConfig and waits
        // in domainConfig. With 8 + 1 the billing step is opened too, so init() has finished and
        // only the configuration load is pending.
        int stepsOpened;  // of the awaited steps before the end
    };
    const Case cases[] = {
        {"first step", 0},
        {"a configuration", 4},
        {"only the configuration load", static_cast<int>(awaitedSteps.size()) + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSteps steps;
        // Held by pointer so that the test can destroy it at a chosen moment while the steps and
        // the task live on.
        auto initializer = std::make_unique<AppInitializer>(steps);
        Started<bool> running(initializer->init(QDateTime::currentDateTimeUtc()));
        for (int i = 0; i < c.stepsOpened; ++i) {
            steps.open(i < awaitedSteps.size() ? awaitedSteps.at(i) : QStringLiteral("billingHookInitialize"));
        }
        // Must be read before the reset: destroying the initializer also ends a waiting task,
        // after which done() is true in each case.
        const bool startUpDone = running.done();
        const QStringList before = steps.order;

        initializer.reset();
        ASSERT_TRUE(running.done());
        // An interrupted start-up reports false. In the last case init() had already ended by
        // itself, so its value says nothing about the interruption.
        if (!startUpDone) {
            EXPECT_FALSE(running.value());
        }
        // What was waited on ends later by itself and leads nowhere.
        const QStringList every = QStringList(awaitedSteps) << "billingHookInitialize" << "appConfigStoreInitialize";
        // Gates opened in the loop above are opened a second time here, so completing a gate twice
        // must have no effect.
        for (const QString& step : every) {
            steps.open(step);
        }
        EXPECT_EQ(steps.order, before);
    }
}

}  // namespace
