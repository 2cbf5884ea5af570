#pragma once

#include "tavix_app/app/logic/version_check_service.h"
#include "tavix_app/app/logic/vpn/vpn_status.h"

#include <QCoro/QCoroTask>
#include <QObject>

namespace tavix {

// What the start-up sequence uses of the six services it is built with (authentication, VPN,
// version check, notifications, language, catalog), in one seam that tests fake.
class SplashServices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Authentication: the signed-in flag, the pending acceptance of the documents, and storing it.
    virtual bool isAuth() const = 0;
    virtual bool isShowPrivacy() const = 0;
    virtual QCoro::Task<> saveSpParam() = 0;

    // VPN: the initialisation started with the service, its status and an orderly disconnect.
    virtual QCoro::Task<> vpnInitialization() = 0;
    virtual VPNStatus vpnStatus() const = 0;
    virtual QCoro::Task<> disconnectRequest() = 0;

    // Updates: the check never fails; the dialog completes when it closes.
    virtual QCoro::Task<VersionCheckData> checkVersion() = 0;
    virtual QCoro::Task<> showSoftUpdateDialog(VersionCheckData data) = 0;

    // Notifications: set-up and the permission step.
    virtual QCoro::Task<> notificationSetUp() = 0;
    virtual QCoro::Task<> notificationPermission() = 0;

    // Language: its loading flag (true until first resolved) and the resolution itself.
    virtual bool isLocaleLoading() const = 0;
    virtual QCoro::Task<> initLocale() = 0;

    // Catalog: reload everything.
    virtual QCoro::Task<> catalogInit() = 0;

signals:
    void isAuthChanged();
    void isShowPrivacyChanged();
    void isLocaleLoadingChanged();
};

}  // namespace tavix
