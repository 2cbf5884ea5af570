/*
 * Turns menu choices into navigation and runs the dialogs and the account deletion for QML. A
 * choice is written to the main service, whose signal brings it back through mirror into the
 * fields QML reads; the route is then opened by the navigation service. Changing a menu first
 * closes the dialogs. Deletion goes from the confirmation to the request, then to the "email sent"
 * dialog, and both ways out of that dialog force a new sign-in.
 */
#include "tavix_app/app/logic/main_store.h"

#include "shared/async/spawn.h"
#include "shared/state/action_scope.h"
#include "tavix_app/app/catalog/catalog_service.h"
#include "tavix_app/app/logic/main_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/app/logic/vpn_control.h"
#include "tavix_app/resources/app_platform_config.h"

#include <QPointer>

#include <exception>

namespace tavix {

namespace {

// Wraps the items one by one, in order, so that QML gets an array of enumeration values and not an
// opaque list type.
template <typename T>
QVariantList toQml(const QList<T>& items)
{
    QVariantList list;
    list.reserve(items.size());
    for (T item : items) {
        list << QVariant::fromValue(item);
    }
    return list;
}

// Name of the route argument; the reader of the argument has to use the same spelling.
const QString isNotBackground = QStringLiteral("isNotBackground");

}  // namespace

MainStore::MainStore(Collaborators collaborators, QObject* parent) : QObject(parent), m_c(std::move(collaborators))
{
    // Both signals lead to the same full copy. The direct call after them takes over the values
    // the service already had before the connections existed.
    connect(m_c.main, &MainService::navigationChanged, this, &MainStore::mirror);
    connect(m_c.main, &MainService::isAuthChanged, this, &MainStore::mirror);
    mirror();
}

MainStore::~MainStore() = default;

// The switch has no default label, so a compiler can warn about an entry added later without a
// case. Callers test for the empty result before they navigate.
QString MainStore::routeOf(SettingsMenuItems::Value item)
{
    using namespace SettingsMenuItems;
    switch (item) {
    case vip: return QStringLiteral("/subscriptions_list");
    case mySubscriptions: return QStringLiteral("/my_subscriptions");
    case settings: return QStringLiteral("/settings_route");
    case settingsList: return QStringLiteral("/settings");
    case personalSettingsList: return QStringLiteral("/personal_settings");
    case faq: return QStringLiteral("/faq");
    case contacts: return QStringLiteral("/contact");
    case support: return QStringLiteral("/support");
    case about: return QStringLiteral("/about_us");
    case appLogs: return QStringLiteral("/app_logs");
    case v2rayLogs: return QStringLiteral("/v2ray_logs");
    case balance: return QStringLiteral("/balance");
    case refferals: return QStringLiteral("/refferals");
    case devices: return QStringLiteral("/device_sessions");
    case connectionHistory: return QStringLiteral("/connection_history");
    case account: return QStringLiteral("/account");
    case moreActions:
    case exit:
        return {};
    }
    return {};
}

void MainStore::mirror()
{
    const MainService& main = *m_c.main;
    // One action for all five fields, so observers do not meet a new block beside the old index.
    runInAction([&]() {
        const auto navigation = [this]() { emit navigationChanged(); };
        setState(m_isAuth, main.isAuth(), [this]() { emit isAuthChanged(); });
        setState(m_indexCurrentNavigationBlock, main.indexCurrentNavigationBlock(), navigation);
        setState(m_navigationOpenBlock, main.navigationOpenBlock(), navigation);
        setState(m_settingsOpenMenu, main.settingsOpenMenu(), navigation);
        setState(m_personalSettingsOpenMenu, main.personalSettingsOpenMenu(), navigation);
    });
}

// The order matters: the session is settled first, and without an active one neither the main flow
// nor the catalog is loaded. The guard is tested after each await that is followed by more work,
// because the store may be gone by then.
QCoro::Task<> MainStore::init()
{
    QPointer<MainStore> self(this);
    co_await m_c.user->init();
    if (!self || !m_c.user->hasActiveSession()) {
        co_return;
    }
    co_await m_c.initDataMainFlow();
    if (self) {
        co_await m_c.catalog->init();
    }
}

void MainStore::setNavigationBlock(SidebarItems::Value item, int index)
{
    _cleanShowAlertDialog();
    const bool desktop = AppPlatformConfig::isDesktop();
    switch (item) {
    case SidebarItems::home:
        m_c.main->setNavigationBlock(item, index);
        m_c.navigation->go(QStringLiteral("/home"), QVariantMap{{isNotBackground, true}});
        break;
    case SidebarItems::servers:
        m_c.main->setNavigationBlock(item, index);
        m_c.navigation->go(QStringLiteral("/servers"));
        break;
    case SidebarItems::settings:
        m_c.main->setNavigationBlock(item, index);
        // The desktop opens the first entry directly, other platforms the list page. With the
        // initial list that is "/settings_route" against "/settings"; once
        // updateSettingsMenuParameters has put vip in front, the desktop gets
        // "/subscriptions_list".
        setSettingsNavigationMenu(desktop ? m_settingsMenuItems.first() : SettingsMenuItems::settingsList);
        break;
    case SidebarItems::personalSettings:
        m_c.main->setNavigationBlock(item, index);
        // The same split as for the settings: initially "/refferals" on the desktop and
        // "/personal_settings" elsewhere.
        setPersonalSettingsNavigationMenu(desktop ? m_personalSettingsMenuItems.first()
                                                  : SettingsMenuItems::personalSettingsList);
        break;
    case SidebarItems::vip:
        // vip has no block of its own: it is shown as the settings block with the fixed index 1,
        // whatever index was passed. The menu is set on the main service directly because this
        // route needs the extra showVipOnly argument, which setSettingsNavigationMenu does not
        // send.
        m_c.main->setNavigationBlock(SidebarItems::settings, 1);
        m_c.main->setSettingsNavigationMenu(SettingsMenuItems::vip);
        m_c.navigation->go(routeOf(SettingsMenuItems::vip),
                           QVariantMap{{isNotBackground, true}, {QStringLiteral("showVipOnly"), true}});
        break;
    }
}

void MainStore::setSettingsNavigationMenu(SettingsMenuItems::Value item)
{
    _cleanShowAlertDialog();
    // This entry opens a link outside the application. Returning here keeps the current menu
    // selected and the current page open.
    if (item == SettingsMenuItems::moreActions) {
        spawn(_openExternal(m_c.main->openMoreActions()), QStringLiteral("MainStore.openMoreActions"));
        return;
    }
    // Selected before the route opens, so the menu state is already current when the page appears.
    m_c.main->setSettingsNavigationMenu(item);
    const QString route = routeOf(item);
    if (!route.isEmpty()) {
        m_c.navigation->go(route, QVariantMap{{isNotBackground, item == SettingsMenuItems::vip}});
    }
}

void MainStore::setPersonalSettingsNavigationMenu(SettingsMenuItems::Value item)
{
    _cleanShowAlertDialog();
    m_c.main->setPersonalSettingsNavigationMenu(item);
    const QString route = routeOf(item);
    // exit has no route: it is recorded as the open entry, but no page is opened.
    if (!route.isEmpty()) {
        m_c.navigation->go(route);
    }
}

void MainStore::_cleanShowAlertDialog()
{
    // The explicit false matters, as a call without a value would toggle and could open a dialog.
    // Each call also sets activeDialog to none, which closes the "email sent" dialog too, although
    // that one has no flag.
    setIsShowLogoutDialog(false);
    setIsShowDeleteAccountDialog(false);
    setIsShowSentFeedbackDialog(false);
}

void MainStore::setOverlayFlag(bool& flag, const QVariant& value, ActiveDialog::Value dialog)
{
    // An invalid or null value flips the flag; anything else is read as a bool. With the flag
    // false, an empty value shows the dialog and a second empty value hides it, while true shows
    // it both times.
    const bool show = value.isValid() && !value.isNull() ? value.toBool() : !flag;
    runInAction([&]() {
        setState(flag, show, [this]() { emit overlayChanged(); });
        // activeDialog follows the latest call: hiding one dialog sets none, whichever dialog was
        // active before.
        setActiveDialog(show ? dialog : ActiveDialog::none);
    });
}

void MainStore::setIsShowLogoutDialog(const QVariant& value)
{
    setOverlayFlag(m_isShowLogoutDialog, value, ActiveDialog::logout);
}

void MainStore::setIsShowDeleteAccountDialog(const QVariant& value)
{
    setOverlayFlag(m_isShowDeleteAccountDialog, value, ActiveDialog::deleteAccount);
}

void MainStore::setIsShowSentFeedbackDialog(const QVariant& value)
{
    setOverlayFlag(m_isShowSentFeedbackDialog, value, ActiveDialog::feedback);
}

void MainStore::setActiveDialog(ActiveDialog::Value dialog)
{
    setState(m_activeDialog, dialog, [this]() { emit overlayChanged(); });
}

QCoro::Task<> MainStore::deleteAccount()
{
    QPointer<MainStore> self(this);
    setIsShowDeleteAccountDialog(false);
    // The tunnel is taken down before the deletion is requested. Any status other than connected
    // skips this step.
    if (m_c.vpn->status() == VPNStatus::connected) {
        co_await m_c.vpn->disconnectRequest();
    }
    const bool sent = co_await m_c.user->deleteAccount();
    // Without a sent request no further dialog opens; the confirmation was already closed at the
    // start.
    if (self && sent) {
        setActiveDialog(ActiveDialog::deleteAccountEmailSent);
    }
}

void MainStore::closeAccountDeletionEmailSentDialog()
{
    setActiveDialog(ActiveDialog::none);
}

QCoro::Task<> MainStore::closeAfterAccountDeletion()
{
    // Closed before the await, so the dialog does not stay up while the new sign-in is prepared.
    closeAccountDeletionEmailSentDialog();
    co_await m_c.user->forceReauth();
}

QCoro::Task<> MainStore::openEmailAfterAccountDeletion()
{
    closeAccountDeletionEmailSentDialog();
    // C++ does not allow co_await inside a catch handler, so the failure is kept here. The new
    // sign-in then runs whether or not the mail program opened, and the failure is thrown again
    // afterwards.
    std::exception_ptr failure;
    try {
        co_await m_c.main->openEmailApp();
    } catch (...) {
        failure = std::current_exception();
    }
    co_await m_c.user->forceReauth();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Waits for a link action and shows a snack bar when it answers false. An exception is not caught
// here and goes to whoever awaits this task.
QCoro::Task<> MainStore::_openExternal(QCoro::Task<bool> action)
{
    QPointer<MainStore> self(this);
    const bool opened = co_await std::move(action);
    if (opened || !self) {
        co_return;
    }
    // Without loaded texts there is no message to show, and the failure stays silent.
    if (const AppLocalizations* texts = AppLocalizations::of()) {
        m_c.navigation->showSnackBar(texts->unableToOpenLink());
    }
}

void MainStore::openSupport()
{
    setSettingsNavigationMenu(SettingsMenuItems::support);
}

QCoro::Task<> MainStore::openTelegramBot()
{
    // A plain function handing on the wrapped task: the caller has to await or spawn it.
    return _openExternal(m_c.main->openTelegramBot());
}

QCoro::Task<> MainStore::openWebsite()
{
    return _openExternal(m_c.main->openWebsite());
}

QCoro::Task<> MainStore::openContactEmail()
{
    return _openExternal(m_c.main->openContactEmail());
}

void MainStore::visitWebsite()
{
    spawn(openWebsite(), QStringLiteral("MainStore.openWebsite"));
}

void MainStore::messageTelegramBot()
{
    spawn(openTelegramBot(), QStringLiteral("MainStore.openTelegramBot"));
}

void MainStore::writeContactEmail()
{
    spawn(openContactEmail(), QStringLiteral("MainStore.openContactEmail"));
}

void MainStore::bumpDebugRevision()
{
    // The new number makes QML bindings that read debugMenuRevision evaluate again.
    ++m_debugMenuRevision;
    emit debugMenuRevisionChanged();
}

void MainStore::updateSidebarParameters()
{
    // Appends without looking for an existing entry, so each call adds one more.
    m_sidebarItems.append(SidebarItems::vip);
    emit menusChanged();
}

void MainStore::updateSettingsMenuParameters()
{
    m_settingsMenuItems.prepend(SettingsMenuItems::vip);
    emit menusChanged();
    // Selects the new first entry, vip, without opening its route. It comes after the insertion
    // because first() must already see the new list.
    m_c.main->setSettingsNavigationMenu(m_settingsMenuItems.first());
}

void MainStore::addSettingsMenuParameterToEnd()
{
    m_settingsMenuItems.append(SettingsMenuItems::moreActions);
    emit menusChanged();
}

void MainStore::updatePersonalMenuParameters(SettingsMenuItems::Value item)
{
    m_personalSettingsMenuItems.prepend(item);
    emit menusChanged();
    // Selects the entry just put in front; as with the settings menu, no page is opened.
    m_c.main->setPersonalSettingsNavigationMenu(m_personalSettingsMenuItems.first());
}

QVariantList MainStore::settingsMenuItemsForQml() const
{
    return toQml(m_settingsMenuItems);
}

QVariantList MainStore::personalSettingsMenuItemsForQml() const
{
    return toQml(m_personalSettingsMenuItems);
}

QVariantList MainStore::sidebarItemsForQml() const
{
    return toQml(m_sidebarItems);
}

}  // namespace tavix
