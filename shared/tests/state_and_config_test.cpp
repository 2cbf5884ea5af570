/*
 * Exercises the shared state, lifetime, locator, configuration and connectivity helpers, mostly
 * through small local types that count what happens to them. The state tests write fields through
 * setState and compare notification counters before and after an action scope closes. The lifetime
 * and locator tests end owners on purpose, then look at what still runs or still exists. The
 * configuration tests hold a run open at a gate, so overlapping callers can be observed before it
 * finishes.
 */
#include "shared/config/config.h"
#include "shared/config/service_locator.h"
#include "shared/config/shared_config.h"
#include "shared/state/action_scope.h"
#include "shared/state/liveness.h"
#include "shared/state/on_scope_end.h"

#include "shared/testing/support/async_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace tavix {
namespace {

using testing::Started;

// A store-like holder of two observable fields.
struct Counters {
    int count = 0;
    QString label;
    int countNotified = 0;
    int labelNotified = 0;

    // setState gets the field itself and a callback that captures this. Inside an action the
    // callback waits until the scope closes, so a Counters object has to outlive the scope that
    // changes it.
    void setCount(int value) { setState(count, value, [this] { ++countNotified; }); }
    void setLabel(QString value) { setState(label, std::move(value), [this] { ++labelNotified; }); }
};

TEST(ActionScope, OutsideAScopeEveryRealChangeNotifiesAndEqualValuesDoNot)
{
    Counters store;
    store.setCount(1);
    store.setCount(1);
    store.setCount(2);
    EXPECT_EQ(store.countNotified, 2);
}

TEST(ActionScope, PublishesOneNetChangePerField)
{
    Counters store;
    runInAction([&] {
        store.setCount(1);
        store.setCount(2);
        store.setLabel(QStringLiteral("x"));
        EXPECT_EQ(store.countNotified, 0);
    });
    EXPECT_EQ(store.count, 2);
    EXPECT_EQ(store.countNotified, 1);
    EXPECT_EQ(store.labelNotified, 1);
}

TEST(ActionScope, AValueThatEndsWhereItStartedNotifiesNothing)
{
    Counters store;
    runInAction([&] {
        store.setCount(5);
        // Back to the initial 0: what counts is the value before the action, not the previous
        // write of 5.
        store.setCount(0);
    });
    EXPECT_EQ(store.countNotified, 0);
}

TEST(ActionScope, NestedScopesNotifyWhenTheOutermostCloses)
{
    Counters store;
    {
        // The block ends outer before the last checks; closing the inner action alone publishes
        // nothing.
        ActionScope outer;
        runInAction([&] { store.setCount(3); });
        EXPECT_EQ(store.countNotified, 0);
    }
    EXPECT_EQ(store.countNotified, 1);
    EXPECT_FALSE(ActionScope::isOpen());
}

// A page's model observing every field of a store reacts once to the net change of an action,
// after the action's last notification.
TEST(ActionScope, AReactionAskedForByEveryNotificationRunsOnceAfterTheLast)
{
    Counters store;
    Counters other;
    int notified = 0;
    std::vector<int> reactedAfter;  // the notifications published when each reaction ran
    bool nestAction = false;
    const auto onChange = [&] {
        ++notified;
        if (nestAction) {
            // Raises other.count from its present value, so this inner action has a real change to
            // publish. Its closing must not set off the reaction still waiting for the outer
            // action.
            runInAction([&] { other.setCount(other.count + 1); });
        }
        // The address of reactedAfter serves as the key: two requests under it in one action leave
        // a single reaction. When both fields change in a scope, notified reaches 2 first, so the
        // list holds only 2.
        ActionScope::once(&reactedAfter, [&] { reactedAfter.push_back(notified); });
    };
    const auto setBoth = [&](int count, const QString& label) {
        setState(store.count, count, onChange);
        setState(store.label, label, onChange);
    };

    setBoth(1, QStringLiteral("a"));  // outside a scope each change reacts at once
    EXPECT_EQ(reactedAfter, (std::vector<int>{1, 2}));

    const struct {
        const char* name;
        bool nestAction;
    } cases[] = {{"plain action", false}, {"a notification runs an action of its own", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reactedAfter.clear();
        notified = 0;
        nestAction = c.nestAction;
        runInAction([&] {
            // Derived from the present values so that both fields change in both cases: count goes
            // 1, 2, 3 and label a, ax, axx.
            setBoth(store.count + 1, store.label + QLatin1Char('x'));
            EXPECT_TRUE(reactedAfter.empty());
        });
        EXPECT_EQ(reactedAfter, (std::vector<int>{2}));
    }
    EXPECT_EQ(other.countNotified, 2);
}

TEST(Liveness, TokensDieWithTheirOwner)
{
    LivenessToken token;
    {
        Liveness owner;
        token = owner.token();
        EXPECT_TRUE(token.isAlive());
    }
    EXPECT_FALSE(token.isAlive());
}

TEST(OnScopeEnd, RunsAtTheEndOfItsScopeOnlyWhileTheOwnerLives)
{
    int ended = 0;
    auto owner = std::make_unique<Liveness>();
    {
        const OnScopeEnd done(owner->token(), [&ended]() { ++ended; });
    }
    EXPECT_EQ(ended, 1);
    try {
        const OnScopeEnd done(owner->token(), [&ended]() { ++ended; });
        // Unwinding destroys done before the handler is entered, so a failure runs the callback
        // just as a normal exit does.
        throw std::runtime_error("request failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ended, 2);
    {
        const OnScopeEnd done(owner->token(), [&ended]() { ++ended; });
        // The owner goes first, so the guard's destructor finds a dead token and the count stays
        // at 2.
        owner.reset();
    }
    EXPECT_EQ(ended, 2);
}

struct Service {
    virtual ~Service() = default;
    int id = 0;
};

TEST(ServiceLocator, SingletonsLazySingletonsAndFactories)
{
    ServiceLocator locator;
    int built = 0;
    auto singleton = std::make_shared<Service>();
    locator.registerSingleton<Service>(singleton, QStringLiteral("eager"));
    locator.registerLazySingleton<Service>([&] { ++built; return std::make_shared<Service>(); }, QStringLiteral("lazy"));
    locator.registerFactory<Service>([&] { ++built; return std::make_shared<Service>(); });

    EXPECT_EQ(locator.get<Service>(QStringLiteral("eager")), singleton);
    EXPECT_EQ(built, 0);
    EXPECT_EQ(locator.get<Service>(QStringLiteral("lazy")), locator.get<Service>(QStringLiteral("lazy")));
    EXPECT_EQ(built, 1);
    // Both results are alive while compared, so differing pointers prove two objects; these two
    // builds take the count from 1 to 3.
    EXPECT_NE(locator.get<Service>(), locator.get<Service>());
    EXPECT_EQ(built, 3);
}

// Built from another registered object, as services are built from the bus; records its end and
// whether what it was built from was still there.
struct Dependent {
    Dependent(QStringList& ended, QString name, std::weak_ptr<Service> uses)
        : ended(ended), name(std::move(name)), uses(std::move(uses))
    {
    }
    // Writes into a list it does not own, so that list must outlive the object. The weak pointer
    // lets it report whether the service still exists without keeping it alive itself.
    ~Dependent() { ended << name + (uses.expired() ? QString() : QStringLiteral(" (its service alive)")); }
    QStringList& ended;
    QString name;
    std::weak_ptr<Service> uses;
};

TEST(ServiceLocator, ResetReleasesWhatWasBuiltLastFirst)
{
    // Declared before the locator, because objects the locator holds append to it when they are
    // destroyed.
    QStringList ended;
    ServiceLocator locator;
    // Registered before the service it uses; built only afterwards, from the lookup below.
    locator.registerLazySingleton<Dependent>(
        [&] { return std::make_shared<Dependent>(ended, QStringLiteral("dependent"), locator.get<Service>()); });
    locator.registerLazySingleton<Service>([] { return std::make_shared<Service>(); });
    locator.registerSingleton<Dependent>(std::make_shared<Dependent>(ended, QStringLiteral("eager"), std::weak_ptr<Service>()),
                                         QStringLiteral("eager"));
    // The builder fetches Service while Dependent is being built, so Service is complete first.
    // Releasing in reverse order of building gives dependent before eager, whereas reverse order
    // of registration would put eager first.
    locator.get<Dependent>();
    std::weak_ptr<Service> service = locator.get<Service>();
    locator.reset();
    EXPECT_TRUE(service.expired());
    EXPECT_EQ(ended, (QStringList{"dependent (its service alive)", "eager"}));
    EXPECT_FALSE(locator.isRegistered<Service>());
}

TEST(ServiceLocator, MissingRegistrationThrows)
{
    ServiceLocator locator;
    EXPECT_FALSE(locator.isRegistered<Service>());
    EXPECT_THROW(locator.get<Service>(), ServiceNotRegistered);
    locator.registerFactory<Service>([] { return std::make_shared<Service>(); });
    locator.unregister<Service>();
    EXPECT_THROW(locator.get<Service>(), ServiceNotRegistered);
}

// Counts entries into config() and holds the run at gate until a test completes it; fail is read
// only after the gate opens.
class CountingConfig : public Config {
public:
    int runs = 0;
    Completion<> gate;
    bool fail = false;

protected:
    QCoro::Task<> config() override
    {
        ++runs;
        co_await gate;
        if (fail) {
            throw std::runtime_error("registration failed");
        }
    }
};

TEST(Config, OverlappingInitsShareOneRunAndLaterInitsDoNotRunAgain)
{
    CountingConfig config;
    Started<> first(config.init());
    Started<> second(config.init());
    EXPECT_EQ(config.runs, 1);
    EXPECT_FALSE(first.done());
    config.gate.complete();
    EXPECT_TRUE(first.done() && second.done());

    Started<> later(config.init());
    EXPECT_TRUE(later.done());
    EXPECT_EQ(config.runs, 1);
}

TEST(Config, AFailedRunFailsEveryInit)
{
    CountingConfig config;
    config.fail = true;
    Started<> first(config.init());
    config.gate.complete();
    EXPECT_THROW(first.rethrow(), std::runtime_error);
    // The failure is kept: a later init rethrows it instead of trying config() again, so runs
    // stays at 1.
    Started<> later(config.init());
    EXPECT_THROW(later.rethrow(), std::runtime_error);
    EXPECT_EQ(config.runs, 1);
}

TEST(SharedConfig, LeavesTheLocatorUnchanged)
{
    ServiceLocator locator;
    configureSharedInjection(locator);
    EXPECT_FALSE(locator.isRegistered<TimerService>());
    // Runs the shared configuration to its end, so the check on the global locator sees its full
    // effect.
    testing::await(SharedConfig::instance().init());
    EXPECT_FALSE(serviceLocator().isRegistered<TimerService>());
}

}  // namespace
}  // namespace tavix

#include "shared/platform/connectivity_checker.h"

namespace tavix {
namespace {

TEST(ConnectivityChecker, OnlineWhenAnyKindIsNotNone)
{
    EXPECT_FALSE(ConnectivityChecker::isOnline({}));
    EXPECT_FALSE(ConnectivityChecker::isOnline({ConnectivityKind::none}));
    EXPECT_TRUE(ConnectivityChecker::isOnline({ConnectivityKind::none, ConnectivityKind::vpn}));
}

TEST(ConnectivityChecker, TheSystemsAnswerMapsToKindsAndUnknownCountsAsOnline)
{
    using R = QNetworkInformation::Reachability;
    using M = QNetworkInformation::TransportMedium;
    // Reachability is decided first: Unknown gives other even over WiFi, and Disconnected gives
    // none even over Ethernet. In the remaining rows the medium picks the kind, and Site and Local
    // count as online just like Online.
    const struct {
        R reachability;
        M medium;
        QList<ConnectivityKind> kinds;
    } cases[] = {
        {R::Unknown, M::WiFi, {ConnectivityKind::other}},
        {R::Unknown, M::Unknown, {ConnectivityKind::other}},
        {R::Disconnected, M::Ethernet, {ConnectivityKind::none}},
        {R::Online, M::WiFi, {ConnectivityKind::wifi}},
        {R::Online, M::Ethernet, {ConnectivityKind::ethernet}},
        {R::Site, M::Cellular, {ConnectivityKind::mobile}},
        {R::Local, M::Bluetooth, {ConnectivityKind::bluetooth}},
        {R::Online, M::Unknown, {ConnectivityKind::other}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(connectivityFromSystem(c.reachability, c.medium), c.kinds) << int(c.reachability) << " " << int(c.medium);
        EXPECT_EQ(ConnectivityChecker::isOnline(c.kinds), c.reachability != R::Disconnected);
    }
    EXPECT_EQ(connectivityFromSystem(nullptr), QList<ConnectivityKind>{ConnectivityKind::other}) << "no backend";
}

TEST(SystemConnectivityChecker, AnswersWithoutFailingWhateverTheSystem)
{
    SystemConnectivityChecker checker;
    // The real answer depends on the machine, so only a non-empty list is required.
    const auto kinds = testing::await(checker.checkConnectivity());
    EXPECT_FALSE(kinds.isEmpty());
}

}  // namespace
}  // namespace tavix
