/*
 * Adapts the application's services to the interface that the start-up sequence calls. An override
 * either forwards to a service object or, for a step handed in as a function, goes through run(),
 * which accepts an empty function. The services' change signals are passed on as this object's
 * own, so a listener needs no other connection. The auth and locale services must be set before
 * construction, because the constructor already dereferences them.
 */
#include "tavix_app/app/splash_page/app_splash_services.h"

#include "tavix_app/app/logic/auth_service.h"
#include "tavix_app/app/logic/locale_service.h"
#include "tavix_app/app/logic/version_check_service.h"
#include "tavix_app/app/logic/vpn_control.h"

namespace tavix {

AppSplashServices::AppSplashServices(Parts parts, QObject* parent) : SplashServices(parent), m_parts(std::move(parts))
{
    // Reads m_parts, not parts: the initialiser list has already moved the argument's contents
    // away.
    connect(m_parts.auth.get(), &AuthService::isAuthChanged, this, &SplashServices::isAuthChanged);
    connect(m_parts.auth.get(), &AuthService::isShowPrivacyChanged, this, &SplashServices::isShowPrivacyChanged);
    connect(m_parts.locale.get(), &LocaleService::isLoadingChanged, this, &SplashServices::isLocaleLoadingChanged);
}

QCoro::Task<> AppSplashServices::run(const Step& step)
{
    // The fallback lambda captures nothing, so its coroutine stays valid after the temporary
    // closure is gone.
    return step ? step() : []() -> QCoro::Task<> { co_return; }();
}

bool AppSplashServices::isAuth() const
{
    return m_parts.auth->isAuth();
}

bool AppSplashServices::isShowPrivacy() const
{
    return m_parts.auth->isShowPrivacy();
}

QCoro::Task<> AppSplashServices::saveSpParam()
{
    return m_parts.auth->saveSpParam();
}

QCoro::Task<> AppSplashServices::vpnInitialization()
{
    return run(m_parts.vpnInitialization);
}

VPNStatus AppSplashServices::vpnStatus() const
{
    return m_parts.vpn->status();
}

QCoro::Task<> AppSplashServices::disconnectRequest()
{
    return m_parts.vpn->disconnectRequest();
}

QCoro::Task<VersionCheckData> AppSplashServices::checkVersion()
{
    return m_parts.versionCheck->check();
}

QCoro::Task<> AppSplashServices::showSoftUpdateDialog(VersionCheckData data)
{
    return m_parts.versionCheck->showSoftUpdateDialog(std::move(data));
}

QCoro::Task<> AppSplashServices::notificationSetUp()
{
    return run(m_parts.notificationSetUp);
}

QCoro::Task<> AppSplashServices::notificationPermission()
{
    return run(m_parts.notificationPermission);
}

bool AppSplashServices::isLocaleLoading() const
{
    return m_parts.locale->isLoading();
}

QCoro::Task<> AppSplashServices::initLocale()
{
    return m_parts.locale->init();
}

QCoro::Task<> AppSplashServices::catalogInit()
{
    return run(m_parts.catalogInit);
}

}  // namespace tavix
