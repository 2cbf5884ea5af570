#pragma once

#include "tavix_app/app/splash_page/splash_services.h"

#include <functional>
#include <memory>

namespace tavix {

class AuthService;
class LocaleService;
class VersionCheckService;
class VpnControl;

// The start-up sequence's seam over the application's services. Steps of services that have no
// class of their own here yet come as functions; a missing one completes at once.
class AppSplashServices final : public SplashServices {
    Q_OBJECT
public:
    using Step = std::function<QCoro::Task<>()>;

    struct Parts {
        std::shared_ptr<AuthService> auth;
        std::shared_ptr<VpnControl> vpn;
        Step vpnInitialization;
        std::shared_ptr<VersionCheckService> versionCheck;
        Step notificationSetUp;
        Step notificationPermission;
        std::shared_ptr<LocaleService> locale;
        Step catalogInit;
    };

    explicit AppSplashServices(Parts parts, QObject* parent = nullptr);

    bool isAuth() const override;
    bool isShowPrivacy() const override;
    QCoro::Task<> saveSpParam() override;
    QCoro::Task<> vpnInitialization() override;
    VPNStatus vpnStatus() const override;
    QCoro::Task<> disconnectRequest() override;
    QCoro::Task<VersionCheckData> checkVersion() override;
    QCoro::Task<> showSoftUpdateDialog(VersionCheckData data) override;
    QCoro::Task<> notificationSetUp() override;
    QCoro::Task<> notificationPermission() override;
    bool isLocaleLoading() const override;
    QCoro::Task<> initLocale() override;
    QCoro::Task<> catalogInit() override;

private:
    static QCoro::Task<> run(const Step& step);

    Parts m_parts;
};

}  // namespace tavix
