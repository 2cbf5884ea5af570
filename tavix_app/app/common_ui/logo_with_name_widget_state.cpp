/*
 * Counts quick taps to ask for a password dialog, then uses the password either to switch the
 * server or to open the developer settings. Services are given at construction or fetched on first
 * use. Switching runs as a coroutine that can outlive both this object and the dialog, so it works
 * on copies and guarded pointers.
 */
#include "tavix_app/app/common_ui/logo_with_name_widget_state.h"

#include "tavix_app/app/common_ui/ui_navigator.h"
#include "tavix_app/app/endpoints/endpoint_store.h"

#include "data/src/dev/dev_config.h"
#include "data/src/repositories/source/preference/app_preference.h"

#include "domain/src/use_cases/dev/verify_dev_password_use_case.h"

#include "shared/async/spawn.h"
#include "shared/async/timer_service.h"
#include "shared/config/service_locator.h"

namespace tavix {

LogoWithNameWidgetState::LogoWithNameWidgetState(QObject* parent) : QObject(parent) {}

LogoWithNameWidgetState::LogoWithNameWidgetState(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
}

LogoWithNameWidgetState::~LogoWithNameWidgetState() = default;

const LogoWithNameWidgetState::Services& LogoWithNameWidgetState::services()
{
    if (!m_services) {
        ServiceLocator& locator = serviceLocator();
        m_services = Services{locator.get<DevConfig>(), locator.get<VerifyDevPasswordUseCase>(),
                              locator.get<TimerService>()};
    }
    return *m_services;
}

void LogoWithNameWidgetState::setEndpointStore(EndpointStore* store)
{
    if (m_endpointStore != store) {
        m_endpointStore = store;
        emit endpointStoreChanged();
    }
}

bool LogoWithNameWidgetState::isUsingProdServer()
{
    return services().devConfig->isUsingProdServer();
}

bool LogoWithNameWidgetState::tap()
{
    const qint64 now = services().clock->monotonicMs();
    // The window runs from the first tap, not the previous one, so slow steady tapping never
    // completes a series. A late tap counts as the first of a new one.
    if (!m_firstTapMs || now - *m_firstTapMs > seriesWindowMs) {
        m_firstTapMs = now;
        m_count = 1;
        return false;
    }
    if (++m_count < tapsToOpen) {
        return false;
    }
    // Cleared before the signal, so the next tap starts a fresh series.
    m_count = 0;
    m_firstTapMs.reset();
    emit passwordDialogRequested();
    return true;
}

void LogoWithNameWidgetState::switchServer(const QString& password, QObject* dialog)
{
    spawn(switchServerAsync(password, dialog), QStringLiteral("LogoWithNameWidgetState.switchServer"));
}

// Parameters are taken by value, since the caller's password reference may be gone once the
// coroutine suspends.
QCoro::Task<> LogoWithNameWidgetState::switchServerAsync(QString password, QPointer<QObject> dialog)
{
    // A copy keeps the services usable after this object is destroyed during a wait.
    const Services deps = services();
    if (!deps.verifyDevPassword->execute(password)) {
        emit wrongPassword();
        co_return;
    }
    const QPointer<LogoWithNameWidgetState> self(this);
    const QPointer<EndpointStore> endpoints = m_endpointStore;
    co_await deps.devConfig->switchToOppositeServer();
    // Runs before the check on `self`, so the endpoints are reloaded even if this object has gone
    // meanwhile.
    if (deps.devConfig->baseUrlOverride().isEmpty() && endpoints) {
        co_await endpoints->initialize();
    }
    if (!self) {
        co_return;
    }
    emit serverChanged();
    // A dialog closed during the switch gets no serverSwitched, though serverChanged has still
    // been sent.
    if (dialog && dialog->property("visible").toBool()) {
        emit serverSwitched(deps.devConfig->isUsingProdServer());
    }
}

void LogoWithNameWidgetState::confirm(const QString& password)
{
    if (!services().verifyDevPassword->execute(password)) {
        emit wrongPassword();
        return;
    }
    // With no handler registered, a correct password has no effect.
    if (UiNavigator::Handler* navigator = UiNavigator::handler()) {
        navigator->push(developerSettingsRoute);
    }
}

}  // namespace tavix
