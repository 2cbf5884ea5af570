/*
 * Mirrors the VPN status and the interface language in the system tray and turns tray clicks into
 * window calls or a quit. init() subscribes to tray events, pushes a first update and then follows
 * status and language signals; each signal puts one more update in m_updates, which sets the icon,
 * the tooltip and then the menu. The menu call answers with ids that are kept in m_menu, and a
 * later click is matched against them. Coroutines here can outlive the store, so a liveness token
 * is taken before an await and tested before members are touched again.
 */
#include "tavix_app/app/logic/tray_store.h"

#include "shared/async/spawn.h"
#include "shared/errors/describe_error.h"
#include "shared/log/log.h"
#include "tavix_app/app/logic/frame_scheduler.h"
#include "tavix_app/app/logic/locale_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/l10n/app_localizations_en.h"
#include "tavix_app/l10n/app_localizations_ru.h"

#include <QVariantMap>

namespace tavix {

namespace {

const QString logName = QStringLiteral("TrayStore");

// Builds one clickable entry as the map sent to the tray channel. An empty key is left out of the
// map, which suits entries that trigger nothing, such as the status line.
QVariantMap item(const QString& key, const QString& label, bool disabled = false)
{
    QVariantMap map{{QStringLiteral("type"), QStringLiteral("normal")}, {QStringLiteral("label"), label}};
    if (!key.isEmpty()) {
        map.insert(QStringLiteral("key"), key);
    }
    if (disabled) {
        map.insert(QStringLiteral("disabled"), true);
    }
    return map;
}

QVariantMap separator()
{
    return {{QStringLiteral("type"), QStringLiteral("separator")}};
}

// The switch has no default, so a compiler can warn when a status is added. The error status
// leaves the switch and shares the last return with any value outside the enum.
QString statusTitle(VPNStatus status, const AppLocalizations& texts)
{
    switch (status) {
    case VPNStatus::disconnected: return texts.deactivatedStateTitle();
    case VPNStatus::connecting: return texts.pendingStateTitle();
    case VPNStatus::connected: return texts.activeStateTitle();
    case VPNStatus::disconnecting: return texts.disconnectingStateTitle();
    case VPNStatus::error: break;
    }
    return texts.trayErrorState();
}

}  // namespace

// Stores its collaborators and makes no channel call; the tray stays untouched until init() runs.
// frames is kept as a reference and has to outlive the store, while navigation may be null.
TrayStore::TrayStore(std::shared_ptr<VpnControl> vpn, std::shared_ptr<LocaleService> locale, veltra::MethodChannel tray,
                     veltra::MethodChannel window, FrameScheduler& frames, NavigationService* navigation, QObject* parent)
    : QObject(parent),
      m_vpn(std::move(vpn)),
      m_locale(std::move(locale)),
      m_tray(std::move(tray)),
      m_window(std::move(window)),
      m_frames(frames),
      m_navigation(navigation)
{
}

TrayStore::~TrayStore()
{
    dispose();
}

// The two text objects are function statics, so their addresses stay valid for the rest of the
// program and queued updates can carry plain pointers to them. The match ignores case but wants
// the bare code: "RU" gives Russian, "ru-RU" gives English.
const AppLocalizations& TrayStore::trayTexts(const QString& languageCode)
{
    static const AppLocalizationsRu ru;
    static const AppLocalizationsEn en;
    if (languageCode.toLower() == u"ru") {
        return ru;
    }
    return en;
}

const AppLocalizations& TrayStore::_l10n() const
{
    return trayTexts(m_locale->languageCode());
}

// Run once after construction. The first update is awaited before the signals are connected, so
// the tray has been filled once before changes start to queue more updates.
QCoro::Task<> TrayStore::init()
{
    m_listener = m_tray.addEventListener(this, [this](const QString& event, const QVariant& arguments) {
        onTrayEvent(event, arguments);
    });
    const VPNStatus status = m_vpn->status();
    const AppLocalizations* texts = &_l10n();
    const auto alive = m_liveness.token();
    std::function<QCoro::Task<>()> update = [this, status, texts]() { return _updateTray(status, texts); };
    co_await m_updates.enqueue<void>(std::move(update));
    // The token has to be tested first: if the store is gone, reading m_disposed would already
    // touch freed memory. A store disposed during the wait must not connect signals that dispose()
    // has finished removing.
    if (!alive || m_disposed) {
        co_return;
    }
    m_reaction.push_back(connect(m_vpn.get(), &VpnControl::statusChanged, this, &TrayStore::scheduleUpdate));
    m_reaction.push_back(connect(m_locale.get(), &LocaleService::languageCodeChanged, this, &TrayStore::scheduleUpdate));
}

void TrayStore::scheduleUpdate()
{
    // Updates go out in the order they were asked for, so the last state asked for is shown.
    const VPNStatus status = m_vpn->status();
    // Status and texts are read now and captured, so each queued update shows the moment it was
    // asked for, not the moment it runs.
    const AppLocalizations* texts = &_l10n();
    spawn(m_updates.enqueue<void>([this, status, texts]() { return _updateTray(status, texts); }), logName);
}

// Sends icon, tooltip and menu one after the other. Just the connected status gets the connected
// icon; connecting, disconnecting and error share the disconnected one. The token is tested after
// each reply because the next call uses m_tray again.
QCoro::Task<> TrayStore::_updateTray(VPNStatus status, const AppLocalizations* texts)
{
    const auto alive = m_liveness.token();
    co_await m_tray.invokeMethod(QStringLiteral("setIcon"),
                                 status == VPNStatus::connected ? connectedIcon : disconnectedIcon);
    if (!alive) {
        co_return;
    }
    co_await m_tray.invokeMethod(QStringLiteral("setToolTip"), toolTip);
    if (!alive) {
        co_return;
    }
    co_await _buildMenu(status, texts);
}

QCoro::Task<> TrayStore::_buildMenu(VPNStatus status, const AppLocalizations* texts)
{
    // The order matters, since the reply is matched by position. With the reply 10, 11, 12, 13,
    // 14, "show" at index 2 gets id 12 and "quit" at index 4 gets id 14.
    const QVariantList items{item({}, QStringLiteral("VPN: ") + statusTitle(status, *texts), true), separator(),
                             item(QStringLiteral("show"), texts->trayOpenApp()), separator(),
                             item(QStringLiteral("quit"), texts->trayQuitApp())};
    const auto alive = m_liveness.token();
    const QVariant answer = co_await m_tray.invokeMethod(QStringLiteral("setContextMenu"), items);
    const QVariantList ids = answer.toList();
    if (!alive) {
        co_return;
    }
    std::vector<MenuItem> menu;
    // A reply shorter than the list gives the remaining entries id -1. The new table is built
    // aside and swapped in whole, so clicks are matched against the previous ids until then.
    for (qsizetype i = 0; i < items.size(); ++i) {
        menu.push_back({items[i].toMap().value(QStringLiteral("key")).toString(), ids.value(i, -1).toInt()});
    }
    m_menu = std::move(menu);
}

// Runs as a plain callback that cannot await, so each action is spawned with the log name. A menu
// id that m_menu does not hold is ignored, and so is an entry whose key is neither "show" nor
// "quit".
void TrayStore::onTrayEvent(const QString& event, const QVariant& arguments)
{
    if (event == u"leftMouseDown") {
        spawn(showApp(), logName);
    } else if (event == u"rightMouseDown") {
        spawn(popUpMenu(), logName);
    } else if (event == u"menuItemClick") {
        const int id = arguments.toInt();
        const auto found = std::find_if(m_menu.begin(), m_menu.end(), [id](const MenuItem& item) { return item.id == id; });
        if (found == m_menu.end()) {
            return;
        }
        if (found->key == u"show") {
            spawn(showApp(), logName);
        } else if (found->key == u"quit") {
            Log::i(QStringLiteral("Quit requested from tray"), logName);
            spawn(quitApp(), logName);
        }
    }
}

QCoro::Task<> TrayStore::popUpMenu()
{
    co_await m_tray.invokeMethod(QStringLiteral("popUpContextMenu"));
}

// A minimized window is restored before it is shown and focused.
QCoro::Task<> TrayStore::showApp()
{
    const QVariant minimized = co_await m_window.invokeMethod(QStringLiteral("isMinimized"));
    if (minimized.toBool()) {
        co_await m_window.invokeMethod(QStringLiteral("restore"));
    }
    co_await m_window.invokeMethod(QStringLiteral("show"));
    co_await m_window.invokeMethod(QStringLiteral("focus"));
}

QCoro::Task<> TrayStore::hideApp()
{
    co_await m_window.invokeMethod(QStringLiteral("hide"));
}

// Brings the window up, disconnects the VPN and destroys the window once the status reads
// disconnected. A second request while one is running returns at once.
QCoro::Task<> TrayStore::quitApp()
{
    if (m_quitting) {
        co_return;
    }
    setQuitting(true);
    const auto alive = m_liveness.token();
    try {
        co_await showApp();
        // Waiting for a frame lets the window draw its quitting state before the disconnect
        // begins.
        co_await m_frames.nextFrame();
        co_await m_vpn->disconnectRequest();
        const VPNStatus status = m_vpn->status();
        Log::i(QStringLiteral("Quit after VPN disconnect: status=") + vpnStatusName(status), logName);
        // A disconnect that returns without an exception is not enough: with any other status the
        // window stays and the flag is reset below, so the user can try again.
        if (status == VPNStatus::disconnected) {
            co_await m_window.invokeMethod(QStringLiteral("destroy"));
        }
    } catch (...) {
        const auto error = std::current_exception();
        Log::e(QStringLiteral("Failed to quit application"), logName, describeError(error));
        if (alive && m_navigation != nullptr) {
            m_navigation->showSnackBar(_l10n().vpnDisconnectFailed(), 3, false, SnackBarType::error);
        }
    }
    // The store may have been destroyed or disposed while the window was closing, so the flag is
    // reset just for a store still in use.
    if (alive && !m_disposed) {
        setQuitting(false);
    }
}

void TrayStore::setQuitting(bool quitting)
{
    if (m_quitting != quitting) {
        m_quitting = quitting;
        emit quittingChanged();
    }
}

// Can be called early by the owner and again by the destructor; the second call does nothing. It
// drops the signal connections and the tray listener, the two ways new work reaches the store from
// outside.
void TrayStore::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    for (const auto& connection : m_reaction) {
        disconnect(connection);
    }
    m_reaction.clear();
    if (m_listener >= 0) {
        m_tray.removeEventListener(m_listener);
        m_listener = -1;
    }
}

}  // namespace tavix
