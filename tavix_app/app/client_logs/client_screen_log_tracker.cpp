/*
 * Turns router changes into screen records: each change is reduced to one path, checked against
 * the known routes, compared with the last screen and passed to the log service.
 */
#include "tavix_app/app/client_logs/client_screen_log_tracker.h"

#include "tavix_app/app/client_logs/client_log_service.h"
#include "tavix_app/app/client_logs/client_screen_log_constants.h"
#include "tavix_app/router.h"

namespace tavix {

ClientScreenLogTracker::ClientScreenLogTracker(Router& router, ClientLogService& service, QObject* parent)
    : QObject(parent), m_router(&router), m_service(&service)
{
}

void ClientScreenLogTracker::initialize()
{
    if (m_initialized) {
        return;
    }
    m_initialized = true;
    connect(m_router, &Router::routeChanged, this, &ClientScreenLogTracker::onRouteChanged);
    // Covers the route already showing when tracking starts.
    onRouteChanged();
}

void ClientScreenLogTracker::onRouteChanged()
{
    const RouteMatchList matches = m_router->matches();
    const QString path = matches.isError ? QString() : matches.lastPath();
    if (path.isEmpty() || !ClientScreenLogConstants::routes().contains(path)) {
        // Forgetting the screen makes the next known one log without a previous: /home, an
        // unlisted path, then /home gives two "home" records.
        m_previousScreen.reset();
        m_service->setCurrentScreen(std::nullopt);
        return;
    }
    const QString screen = path.mid(1);
    if (m_previousScreen == screen) {
        return;
    }
    const std::optional<QString> previous = m_previousScreen;
    m_previousScreen = screen;
    // Set before logging, so the service already holds the new screen.
    m_service->setCurrentScreen(screen);
    m_service->logScreen(screen, previous);
}

}  // namespace tavix
