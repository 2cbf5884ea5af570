/*
 * Declares the object that keeps the tray icon, tooltip and menu in step with the VPN and carries
 * out the commands chosen there. After construction init() has to be awaited once to start it, and
 * dispose() ends its subscriptions, at the latest from the destructor. The quitting property stays
 * true while a quit is in progress, so the interface can follow it.
 */
#pragma once

#include "engine/include/veltra/method_channel.h"
#include "shared/async/serial_queue.h"
#include "shared/state/liveness.h"
#include "tavix_app/app/logic/vpn_control.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>
#include <vector>

namespace tavix {

class AppLocalizations;
class FrameScheduler;
class LocaleService;
class NavigationService;

// The tray icon and its menu, and the orderly quit: the window is destroyed only once the VPN
// is disconnected.
class TrayStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool quitting READ quitting NOTIFY quittingChanged)
public:
    static inline const QString connectedIcon = QStringLiteral("assets/icons/tray_icon_connected.ico");
    static inline const QString disconnectedIcon = QStringLiteral("assets/icons/tray_icon_disconnected.ico");
    static inline const QString toolTip = QStringLiteral("TavixVPN");

    TrayStore(std::shared_ptr<VpnControl> vpn, std::shared_ptr<LocaleService> locale, veltra::MethodChannel tray,
              veltra::MethodChannel window, FrameScheduler& frames, NavigationService* navigation,
              QObject* parent = nullptr);
    ~TrayStore() override;

    // True from the start of quitApp() until that attempt ends without closing the application.
    bool quitting() const { return m_quitting; }

    QCoro::Task<> init();
    QCoro::Task<> showApp();
    QCoro::Task<> hideApp();
    QCoro::Task<> quitApp();
    void dispose();

    // The tray's texts: Russian for "ru", English for every other language.
    static const AppLocalizations& trayTexts(const QString& languageCode);

signals:
    void quittingChanged();

private:
    // Ties an entry's key to the id the tray gave it; -1 stands for an entry without an id.
    // Separators and the status line are stored with an empty key.
    struct MenuItem {
        QString key;
        int id = -1;
    };

    // texts must point at an object that outlives the queued update, as those from trayTexts() do.
    QCoro::Task<> _updateTray(VPNStatus status, const AppLocalizations* texts);
    QCoro::Task<> _buildMenu(VPNStatus status, const AppLocalizations* texts);
    const AppLocalizations& _l10n() const;
    void scheduleUpdate();
    QCoro::Task<> popUpMenu();
    void onTrayEvent(const QString& event, const QVariant& arguments);
    void setQuitting(bool quitting);

    std::shared_ptr<VpnControl> m_vpn;
    std::shared_ptr<LocaleService> m_locale;
    veltra::MethodChannel m_tray;
    veltra::MethodChannel m_window;
    FrameScheduler& m_frames;
    // Not owned and may be null; a failed quit is then just logged.
    NavigationService* m_navigation;
    // Runs tray updates in turn, so the calls of two updates do not mix.
    SerialQueue m_updates;
    std::vector<MenuItem> m_menu;
    std::vector<QMetaObject::Connection> m_reaction;
    // Handle of the tray event listener, -1 while none is registered.
    int m_listener = -1;
    bool m_quitting = false;
    bool m_disposed = false;
    Liveness m_liveness;
};

}  // namespace tavix
