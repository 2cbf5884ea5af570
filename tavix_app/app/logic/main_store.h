/*
 * Gives QML one object for the shell's navigation, menus and dialogs. Navigation properties are
 * copies of the main service's state: the setters write to that service and the copies follow its
 * signals. Dialog and menu state is owned here and announced by one shared signal per group, so a
 * listener re-reads the whole group. Work that takes time is a task for C++ callers, and some of
 * it has an invokable twin that starts the task and returns.
 */
#pragma once

#include "tavix_app/resources/active_dialog.h"
#include "tavix_app/resources/settings_menu_items.h"
#include "tavix_app/resources/sidebar_items.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

namespace tavix {

class CatalogService;
class MainService;
class NavigationService;
class UserService;
class VpnControl;

// The desktop shell's store: follows the main service's navigation state, holds the three menu
// lists, turns a chosen item into a route, decides the overlay dialog and runs the account deletion.
class MainStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::SidebarItems::Value navigationOpenBlock READ navigationOpenBlock NOTIFY navigationChanged)
    Q_PROPERTY(tavix::SettingsMenuItems::Value settingsOpenMenu READ settingsOpenMenu NOTIFY navigationChanged)
    Q_PROPERTY(tavix::SettingsMenuItems::Value personalSettingsOpenMenu READ personalSettingsOpenMenu NOTIFY
                   navigationChanged)
    Q_PROPERTY(int indexCurrentNavigationBlock READ indexCurrentNavigationBlock NOTIFY navigationChanged)
    Q_PROPERTY(int debugMenuRevision READ debugMenuRevision NOTIFY debugMenuRevisionChanged)
    Q_PROPERTY(bool isAuth READ isAuth NOTIFY isAuthChanged)
    Q_PROPERTY(bool isShowSentFeedbackDialog READ isShowSentFeedbackDialog NOTIFY overlayChanged)
    Q_PROPERTY(bool isShowLogoutDialog READ isShowLogoutDialog NOTIFY overlayChanged)
    Q_PROPERTY(bool isShowDeleteAccountDialog READ isShowDeleteAccountDialog NOTIFY overlayChanged)
    Q_PROPERTY(tavix::ActiveDialog::Value activeDialog READ activeDialog NOTIFY overlayChanged)
    Q_PROPERTY(QVariantList settingsMenuItems READ settingsMenuItemsForQml NOTIFY menusChanged)
    Q_PROPERTY(QVariantList personalSettingsMenuItems READ personalSettingsMenuItemsForQml NOTIFY menusChanged)
    Q_PROPERTY(QVariantList sidebarItems READ sidebarItemsForQml NOTIFY menusChanged)
public:
    // Plain pointers that the store does not own: the objects have to outlive it. main is used in
    // the constructor already and cannot be null; the others are used without a null test when
    // their action runs. Calling an empty initDataMainFlow would throw std::bad_function_call, so
    // it has to be set before init().
    struct Collaborators {
        MainService* main = nullptr;
        VpnControl* vpn = nullptr;
        // VpnService::initDataMainFlow
        std::function<QCoro::Task<>()> initDataMainFlow;
        UserService* user = nullptr;
        CatalogService* catalog = nullptr;
        NavigationService* navigation = nullptr;
    };

    // Takes over the main service's current state at once, so the getters are right before the
    // first signal.
    explicit MainStore(Collaborators collaborators, QObject* parent = nullptr);
    ~MainStore() override;

    // The route of a menu entry; "" for the entries that do not route.
    static QString routeOf(SettingsMenuItems::Value item);

    // Call once the collaborators are ready; completes early when no session is active.
    QCoro::Task<> init();

    // Also opens the page of the block, so QML has no separate navigation to do. Any open dialog
    // is closed first.
    Q_INVOKABLE void setNavigationBlock(tavix::SidebarItems::Value item, int index);
    // Unlike the setter of the same name in the main service, this one opens the route as well.
    Q_INVOKABLE void setSettingsNavigationMenu(tavix::SettingsMenuItems::Value item);
    Q_INVOKABLE void setPersonalSettingsNavigationMenu(tavix::SettingsMenuItems::Value item);

    // No value (undefined in QML) toggles.
    Q_INVOKABLE void setIsShowLogoutDialog(const QVariant& value = {});
    Q_INVOKABLE void setIsShowDeleteAccountDialog(const QVariant& value = {});
    Q_INVOKABLE void setIsShowSentFeedbackDialog(const QVariant& value = {});

    // First half of the deletion. When the request was sent, activeDialog becomes
    // deleteAccountEmailSent, and one of the two tasks below finishes the flow with a forced
    // sign-in.
    QCoro::Task<> deleteAccount();
    // Only hides the dialog; it does not force a new sign-in.
    Q_INVOKABLE void closeAccountDeletionEmailSentDialog();
    QCoro::Task<> closeAfterAccountDeletion();
    // A failure to open the mail program is passed on after the re-authentication.
    QCoro::Task<> openEmailAfterAccountDeletion();

    Q_INVOKABLE void openSupport();
    // These three complete normally when a link cannot be opened: the user has been told by a
    // snack bar, and the caller gets no result.
    QCoro::Task<> openTelegramBot();
    QCoro::Task<> openWebsite();
    QCoro::Task<> openContactEmail();
    // The pages' taps on the links above: each runs on its own.
    Q_INVOKABLE void visitWebsite();
    Q_INVOKABLE void messageTelegramBot();
    Q_INVOKABLE void writeContactEmail();

    Q_INVOKABLE void bumpDebugRevision();

    // The four menu changes add entries and remove none. The two that put an entry in front also
    // select it, because the front entry is what the desktop opens for the block.
    void updateSidebarParameters();
    void updateSettingsMenuParameters();
    void addSettingsMenuParameterToEnd();
    void updatePersonalMenuParameters(SettingsMenuItems::Value item);

    SidebarItems::Value navigationOpenBlock() const { return m_navigationOpenBlock; }
    SettingsMenuItems::Value settingsOpenMenu() const { return m_settingsOpenMenu; }
    SettingsMenuItems::Value personalSettingsOpenMenu() const { return m_personalSettingsOpenMenu; }
    int indexCurrentNavigationBlock() const { return m_indexCurrentNavigationBlock; }
    int debugMenuRevision() const { return m_debugMenuRevision; }
    bool isAuth() const { return m_isAuth; }
    bool isShowSentFeedbackDialog() const { return m_isShowSentFeedbackDialog; }
    bool isShowLogoutDialog() const { return m_isShowLogoutDialog; }
    bool isShowDeleteAccountDialog() const { return m_isShowDeleteAccountDialog; }
    ActiveDialog::Value activeDialog() const { return m_activeDialog; }
    // References to the live lists for C++ callers; a later menu change shows through them. QML
    // gets converted copies instead.
    const QList<SettingsMenuItems::Value>& settingsMenuItems() const { return m_settingsMenuItems; }
    const QList<SettingsMenuItems::Value>& personalSettingsMenuItems() const { return m_personalSettingsMenuItems; }
    const QList<SidebarItems::Value>& sidebarItems() const { return m_sidebarItems; }

signals:
    void navigationChanged();
    void debugMenuRevisionChanged();
    void isAuthChanged();
    void overlayChanged();
    void menusChanged();

private:
    // The one place that writes the four navigation fields and m_isAuth. Setting them elsewhere
    // would let them drift from the main service until its next signal.
    void mirror();
    void _cleanShowAlertDialog();
    // flag is one of the three m_isShow members and is changed in place, together with
    // m_activeDialog.
    void setOverlayFlag(bool& flag, const QVariant& value, ActiveDialog::Value dialog);
    void setActiveDialog(ActiveDialog::Value dialog);
    // Takes over the task, so the caller passes it as a temporary or moves it in.
    QCoro::Task<> _openExternal(QCoro::Task<bool> action);
    QVariantList settingsMenuItemsForQml() const;
    QVariantList personalSettingsMenuItemsForQml() const;
    QVariantList sidebarItemsForQml() const;

    Collaborators m_c;
    // These starting values equal those of the main service and are overwritten by mirror during
    // construction.
    SidebarItems::Value m_navigationOpenBlock = SidebarItems::home;
    SettingsMenuItems::Value m_settingsOpenMenu = SettingsMenuItems::settings;
    SettingsMenuItems::Value m_personalSettingsOpenMenu = SettingsMenuItems::refferals;
    int m_indexCurrentNavigationBlock = 0;
    int m_debugMenuRevision = 0;
    bool m_isAuth = false;
    bool m_isShowSentFeedbackDialog = false;
    bool m_isShowLogoutDialog = false;
    bool m_isShowDeleteAccountDialog = false;
    // Can name a dialog that has no flag of its own, such as deleteAccountEmailSent, so the three
    // flags alone do not tell whether a dialog is open.
    ActiveDialog::Value m_activeDialog = ActiveDialog::none;
    // The order is the order in the menu, and the first entry is the desktop's landing page. The
    // list must not become empty, since first() is called on it without a test.
    QList<SettingsMenuItems::Value> m_settingsMenuItems{SettingsMenuItems::settings, SettingsMenuItems::faq,
                                                         SettingsMenuItems::contacts, SettingsMenuItems::support,
                                                         SettingsMenuItems::about,    SettingsMenuItems::appLogs,
                                                         SettingsMenuItems::v2rayLogs};
    // The same rule holds here: refferals is the landing page until updatePersonalMenuParameters
    // puts another entry in front.
    QList<SettingsMenuItems::Value> m_personalSettingsMenuItems{
        SettingsMenuItems::refferals, SettingsMenuItems::devices, SettingsMenuItems::connectionHistory,
        SettingsMenuItems::account, SettingsMenuItems::exit};
    // vip is absent until updateSidebarParameters appends it.
    QList<SidebarItems::Value> m_sidebarItems{SidebarItems::home, SidebarItems::servers, SidebarItems::settings,
                                              SidebarItems::personalSettings};
};

}  // namespace tavix
