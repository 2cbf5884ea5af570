/*
 * Connects billing to the application's locator, menus, routes and main shells. initialize
 * completes the package's setup before it registers the feature's dependencies and updates the
 * menus. createProviders describes two scoped objects, and creating the billing one puts a new
 * BillingStore in the locator. The balance getters and the resume check look the store up on each
 * call, so they follow a replacement and cope with having none.
 */
#include "tavix_app/app/billing/feature_billing_hook.h"

#include "feature_universal/src/config/feature_universal_config.h"
#include "shared/async/spawn.h"
#include "shared/config/service_locator.h"
#include "tavix_app/resources/app_methods.h"
#include "tavix_app/app/billing/billing_feature_module.h"
#include "tavix_app/app/billing/billing_routes.h"
#include "tavix_app/app/billing/billing_store.h"
#include "tavix_app/app/logic/main_store.h"
#include "tavix_app/app/logic/user_store.h"
#include "tavix_app/app/subscriptions/my_subscriptions_store.h"

namespace tavix {

// The locator and the package are kept as references, so both must outlive the hook.
FeatureBillingHook::FeatureBillingHook(ServiceLocator& locator, Config* package, QObject* parent)
    : BillingHook(parent),
      m_locator(locator),
      m_package(package != nullptr ? *package : FeatureUniversalConfig::instance())
{
}

FeatureBillingHook::~FeatureBillingHook() = default;

QCoro::Task<> FeatureBillingHook::initialize()
{
    co_await m_package.init();
    BillingFeatureModule::registerDependencies(m_locator);
    // Fetched without a registration check, unlike BillingStore in _store, so MainStore has to be
    // available by now.
    const std::shared_ptr<MainStore> main = m_locator.get<MainStore>();
    main->updatePersonalMenuParameters(SettingsMenuItems::mySubscriptions);
    main->updatePersonalMenuParameters(SettingsMenuItems::balance);
    main->addSettingsMenuParameterToEnd();
    main->updateSettingsMenuParameters();
    main->updateSidebarParameters();
}

QCoro::Task<> FeatureBillingHook::onAppResumed()
{
    if (const std::shared_ptr<BillingStore> store = _store()) {
        // The local pointer keeps this store alive across the wait, even if replaceStore swaps the
        // locator's one meanwhile.
        co_await store->checkPendingExternalPayment();
    }
}

std::shared_ptr<BillingStore> FeatureBillingHook::_store() const
{
    // Having no store is a normal state until a shell creates one, so callers get null and must
    // test for it.
    return m_locator.isRegistered<BillingStore>() ? m_locator.get<BillingStore>() : nullptr;
}

std::shared_ptr<BillingStore> FeatureBillingHook::replaceStore()
{
    if (m_locator.isRegistered<BillingStore>()) {
        m_locator.unregister<BillingStore>();
    }
    std::shared_ptr<BillingStore> store = BillingFeatureModule::createStore(m_locator);
    m_locator.registerSingleton<BillingStore>(store);
    // An old store may live on in its scope; without this its changes would still be reported as
    // the current balance. On the first call the connection is empty and nothing happens.
    disconnect(m_balanceConnection);
    m_balanceConnection = connect(store.get(), &BillingStore::userBalanceChanged, this, &BillingHook::balanceChanged);
    // The getters now read another store, so listeners must read again though that store has not
    // signalled a change.
    emit balanceChanged();
    return store;
}

std::vector<ScopedProvider> FeatureBillingHook::createProviders()
{
    // The scope holds the store as the locator does, until its pages are gone: a newer shell that
    // replaces it in the locator never destroys what older pages still read.
    auto held = std::make_shared<std::shared_ptr<BillingStore>>();
    // The lambdas share one slot: the first fills it, the last empties it and so gives up this
    // scope's share of the store.
    ScopedProvider billing{QStringLiteral("billingStore"),
                           [this, held](RouteScope&) -> QObject* {
                               *held = replaceStore();
                               // Spawned, not awaited, because the pointer must be returned now;
                               // pages can see the store before init has finished.
                               spawn((*held)->init(), BillingStore::logName);
                               return held->get();
                           },
                           [held](QObject*) { held->reset(); }, false};
    ScopedProvider subscriptions{QStringLiteral("mySubscriptionsStore"),
                                 [this](RouteScope& scope) -> QObject* {
                                     // Taken from the scope, not the locator, so subscriptions
                                     // work with the same BillingStore as the pages around them,
                                     // even after a newer shell has replaced the current one.
                                     auto* store = qobject_cast<BillingStore*>(scope.value(QStringLiteral("billingStore")));
                                     auto* user = qobject_cast<UserStore*>(scope.value(QStringLiteral("userStore")));
                                     if (store == nullptr || user == nullptr) {
                                         return nullptr;
                                     }
                                     // release gives up ownership here, so the receiver has to
                                     // delete the object.
                                     return BillingFeatureModule::createMySubscriptionsStore(m_locator, *store, *user)
                                         .release();
                                 },
                                 {}, true};
    return {std::move(billing), std::move(subscriptions)};
}

std::vector<RouteNode> FeatureBillingHook::mainTabRoutes() const
{
    return billingMainTabRoutes();
}

std::vector<RouteNode> FeatureBillingHook::extraRoutes() const
{
    return extraBillingRoutes();
}

bool FeatureBillingHook::isBalanceAvailable() const
{
    // True once a store is registered, even while its init is still running.
    return _store() != nullptr;
}

double FeatureBillingHook::currentBalanceAmount() const
{
    const std::shared_ptr<BillingStore> store = _store();
    return store ? store->userBalance().amount : 0.0;
}

QString FeatureBillingHook::currentBalanceCurrencyCode() const
{
    const std::shared_ptr<BillingStore> store = _store();
    return app_methods::displayCurrencyCode(store ? store->userBalance().currency : QString());
}

}  // namespace tavix
