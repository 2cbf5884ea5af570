#include "tavix_app/main_shell_scope.h"

#include "tavix_app/app/logic/billing_hook.h"
#include "tavix_app/route_table.h"

namespace tavix {

MainShellScope::MainShellScope(const RouteState& state, BillingHook* billing, QObject* parent)
    : RouteScope(shellKey, parent),
      m_emailAfterRegistration(extras::text(extras::asMap(state.extra), QStringLiteral("emailAfterRegistration")))
{
    // The providers, in this order (each store arrives with its own change):
    // 1. EndpointStore (service locator)
    // 2. LocaleStore (service locator)
    // 3. MainStore (service locator), MainStore::init on every creation
    // 4. a new VpnStore
    // 5. a new UserStore with the e-mail after registration
    // 6. a new ConnectionHistoryStore over a new ConnectionHistoryService, disposed with the scope
    // 7. a new DeviceSessionsStore over a new DeviceSessionsService, disposed with the scope
    // 8. the billing feature's providers
    if (billing != nullptr) {
        for (const ScopedProvider& provider : billing->createProviders()) {
            provide(provider);
        }
    }
}

void MainShellScope::onLocationShown(const RouteState& state)
{
    const bool isNotBackground = extras::flag(extras::asMap(state.extra).value(QStringLiteral("isNotBackground")));
    if (isNotBackground != m_isNotBackground) {
        m_isNotBackground = isNotBackground;
        emit isNotBackgroundChanged();
    }
}

}  // namespace tavix
