/*
 * Drops the held configuration and fetches it again as the session changes. The first initialize()
 * subscribes to the event bus; from then on onEvent() picks the auth events out of the stream and
 * passes them to the store as invalidate() and refresh() calls.
 */
#include "tavix_app/app/app_config/app_config_auth_coordinator.h"

#include "tavix_app/app/app_config/app_config_source.h"

#include "shared/async/spawn.h"

namespace tavix {

AppConfigAuthCoordinator::AppConfigAuthCoordinator(AppConfigSource& store, AppEventBus& bus)
    : m_store(&store), m_bus(&bus)
{
}

void AppConfigAuthCoordinator::initialize()
{
    if (m_subscription.isActive()) {
        return;
    }
    m_subscription = m_bus->stream().listen([this](const AppEvent& event) { onEvent(event); });
}

void AppConfigAuthCoordinator::onEvent(const AppEvent& event)
{
    const AuthAppEvent* auth = event.as<AuthAppEvent>();
    if (auth == nullptr) {
        return;
    }
    switch (auth->type) {
    case AuthEventType::login:
        m_store->invalidate();
        spawn(m_store->refresh(), QStringLiteral("AppConfigAuthCoordinator.login"));
        break;
    case AuthEventType::logoutStarted:
        // The fetch waits for logoutFinished, so this class requests nothing while the sign-out is
        // still running.
        m_store->invalidate();
        break;
    case AuthEventType::logoutFinished:
        spawn(m_store->refresh(), QStringLiteral("AppConfigAuthCoordinator.logoutFinished"));
        break;
    default:
        break;
    }
}

}  // namespace tavix
