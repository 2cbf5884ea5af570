/*
 * Turns the main store's menu entries into list rows for the settings or the personal menu and
 * sends taps on them back to the store. Setting a store or a mode flag goes through connectStores,
 * which renews the subscriptions and recomputes the loading state and the rows; later store
 * signals reach rebuild, updateLoading or selectionChanged directly. The model is reset only when
 * the rows differ, while a new selection or language is announced as changed role data. What lies
 * outside the stores is asked through Services, which the default constructor fills from the
 * service locator.
 */
#include "tavix_app/app/settings/settings_menu_model.h"

#include "tavix_app/app/app_config/app_config_store.h"
#include "tavix_app/app/logic/billing_hook.h"
#include "tavix_app/app/logic/main_service.h"
#include "tavix_app/app/logic/main_store.h"
#include "tavix_app/app/logic/user_store.h"
#include "tavix_app/app/logic/vpn/vpn_store.h"
#include "tavix_app/app/settings/settings_menu_rows.h"
#include "tavix_app/l10n/localization_scope.h"

#include "data/src/dev/dev_config.h"

#include "domain/src/entity/app_config.h"

#include "shared/async/spawn.h"
#include "shared/config/service_locator.h"
#include "tavix_app/app/common_ui/action_config.h"
#include "tavix_app/app/logic/dialog_session.h"
#include "tavix_app/app/logic/navigation_service.h"

namespace tavix {

namespace {

// Ok starts the sign-out without waiting for it and closes the dialog; the other button only closes it.
QCoro::Task<> confirmSignOut(QPointer<UserStore> user)
{
    // Without localizations there is no dialog, and so no sign-out either.
    const AppLocalizations* texts = AppLocalizations::of();
    if (texts == nullptr) {
        co_return;
    }
    ActionConfig actions;
    // The QPointer is copied into the action, as the store may be destroyed while the dialog is
    // open; Ok then only closes the dialog.
    actions.confirmAction = [user] {
        if (user) {
            user->logout();
        }
        navigationService().pop();
    };
    actions.cancelAction = [] { navigationService().pop(); };
    DialogRequest request{QStringLiteral("ConfirmationAlertDialog"),
                          {{QStringLiteral("title"), texts->logoutPCTitle()},
                           {QStringLiteral("message"), texts->logoutQuestionPCTitle()},
                           {QStringLiteral("actionConfig"), QVariant::fromValue(actions)}},
                          true};
    co_await navigationService().showAlertDialog(std::move(request));
}

SettingsMenuModel::Services locatorServices()
{
    SettingsMenuModel::Services services;
    ServiceLocator& locator = serviceLocator();
    // The billing hook is looked up once, here, while the functions below ask the locator on each
    // call and so follow later registrations.
    if (locator.isRegistered<BillingHook>()) {
        services.billing = locator.get<BillingHook>().get();
    }
    services.devLogsEnabled = [] {
        ServiceLocator& current = serviceLocator();
        // Without a DevConfig the log rows stay hidden.
        return current.isRegistered<DevConfig>() && current.get<DevConfig>()->logsEnabled();
    };
    services.hasPlansLink = [] {
        ServiceLocator& current = serviceLocator();
        if (!current.isRegistered<AppConfigStore>()) {
            return true;  // no configuration: the built-in address qualifies
        }
        // Only whether an address results counts here; the address itself is dropped.
        const QString fallback = MainService::builtInLinks({}).website + QStringLiteral("#tarifs");
        return current.get<AppConfigStore>()
            ->externalLink([](const AppLinksConfig& links) { return links.plans; }, fallback)
            .has_value();
    };
    // The plain pointer is wrapped before the coroutine starts, so the coroutine never holds an
    // unguarded one.
    services.confirmSignOut = [](UserStore* user) {
        spawn(confirmSignOut(QPointer<UserStore>(user)), QStringLiteral("SettingsMenuModel.signOut"));
    };
    return services;
}

}  // namespace

SettingsMenuModel::SettingsMenuModel(QObject* parent) : SettingsMenuModel(locatorServices(), parent) {}

SettingsMenuModel::SettingsMenuModel(Services services, QObject* parent)
    : QAbstractListModel(parent), m_services(std::move(services))
{
    // data() calls `name` without testing it, so it must be set. The other functions may stay
    // empty and are tested before use.
    if (!m_services.name) {
        m_services.name = [](SettingsMenuItems::Value item) {
            // Looked up on each call, so that a name read after a language change is in the new
            // language.
            const AppLocalizations* l10n = LocalizationScope::instance().current();
            return l10n != nullptr ? SettingsMenuItems::fetchName(item, *l10n) : SettingsMenuItems::toString(item);
        };
    }
    // This connection and the one below last as long as the model: they are not in m_connections,
    // so connectStores leaves them alone. The hook is held as a plain pointer and has to outlive
    // the model.
    if (m_services.billing != nullptr) {
        connect(m_services.billing, &BillingHook::balanceChanged, this, &SettingsMenuModel::rebuild);
    }
    // The rows stay the same entries in another language: their names change in place.
    connect(&LocalizationScope::instance(), &LocalizationScope::currentChanged, this, [this]() {
        // Comes first, so that the range announced below fits the current rows. The separate
        // signal is needed because rebuild stays silent when the rows compare equal, and names are
        // not part of them.
        rebuild();
        if (!m_rows.isEmpty()) {
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), {nameRole});
        }
    });
}

SettingsMenuModel::~SettingsMenuModel() = default;

MainStore* SettingsMenuModel::mainStore() const
{
    return m_mainStore;
}

UserStore* SettingsMenuModel::userStore() const
{
    return m_userStore;
}

VpnStore* SettingsMenuModel::vpnStore() const
{
    return m_vpnStore;
}

QObject* SettingsMenuModel::mainStoreObject() const
{
    return m_mainStore;
}

void SettingsMenuModel::setMainStoreObject(QObject* store)
{
    setMainStore(qobject_cast<MainStore*>(store));
}

QObject* SettingsMenuModel::userStoreObject() const
{
    return m_userStore;
}

void SettingsMenuModel::setUserStoreObject(QObject* store)
{
    setUserStore(qobject_cast<UserStore*>(store));
}

QObject* SettingsMenuModel::vpnStoreObject() const
{
    return m_vpnStore;
}

void SettingsMenuModel::setVpnStoreObject(QObject* store)
{
    setVpnStore(qobject_cast<VpnStore*>(store));
}

void SettingsMenuModel::setMainStore(MainStore* store)
{
    if (m_mainStore != store) {
        m_mainStore = store;
        connectStores();
    }
}

void SettingsMenuModel::setUserStore(UserStore* store)
{
    if (m_userStore != store) {
        m_userStore = store;
        connectStores();
    }
}

void SettingsMenuModel::setVpnStore(VpnStore* store)
{
    if (m_vpnStore != store) {
        m_vpnStore = store;
        connectStores();
    }
}

// The flag picks the entry list, the open item and the subscriptions. personalChanged goes out
// before the rows are rebuilt, so a handler still sees the rows of the previous menu.
void SettingsMenuModel::setPersonal(bool personal)
{
    if (m_personal != personal) {
        m_personal = personal;
        emit personalChanged();
        connectStores();
    }
}

// Affects the row filter and the debug subscription, hence the full reconnect rather than a mere
// rebuild.
void SettingsMenuModel::setShellPanel(bool shellPanel)
{
    if (m_shellPanel != shellPanel) {
        m_shellPanel = shellPanel;
        emit shellPanelChanged();
        connectStores();
    }
}

void SettingsMenuModel::setMenuInfo(const QString& menuInfo)
{
    if (m_menuInfo != menuInfo) {
        m_menuInfo = menuInfo;
        emit menuInfoChanged();
        // No subscription depends on this text, so rebuilding the rows is enough.
        rebuild();
    }
}

// Drops every store connection and makes them again from the current stores and flags, so callers
// need not say what changed. Without the clean-up a replaced store would go on driving the menu,
// and a kept one would call its slots twice.
void SettingsMenuModel::connectStores()
{
    for (const QMetaObject::Connection& connection : m_connections) {
        disconnect(connection);
    }
    m_connections.clear();
    if (m_mainStore) {
        m_connections << connect(m_mainStore, &MainStore::menusChanged, this, &SettingsMenuModel::rebuild);
        // Navigation moves the selection but leaves the rows as they are, so a change of role data
        // will do.
        m_connections << connect(m_mainStore, &MainStore::navigationChanged, this, &SettingsMenuModel::selectionChanged);
        // Only the shell's settings menu follows the developer switch live; the personal entries
        // are not filtered by it.
        if (m_shellPanel && !m_personal) {
            m_connections << connect(m_mainStore, &MainStore::debugMenuRevisionChanged, this, &SettingsMenuModel::rebuild);
        }
    }
    if (m_userStore) {
        m_connections << connect(m_userStore, &UserStore::isLoadingInitUserChanged, this, &SettingsMenuModel::updateLoading);
    }
    if (m_vpnStore) {
        m_connections << connect(m_vpnStore, &VpnStore::isLoadingInitVPNChanged, this, &SettingsMenuModel::updateLoading);
        m_connections << connect(m_vpnStore, &VpnStore::isErrorInitVPNChanged, this, &SettingsMenuModel::updateLoading);
        m_connections << connect(m_vpnStore, &VpnStore::selectedVPNServerChanged, this, &SettingsMenuModel::updateLoading);
    }
    // Also sent when just a mode flag changed. The loading state and the rows are still the
    // previous ones at this point.
    emit storesChanged();
    updateLoading();
    rebuild();
}

void SettingsMenuModel::updateLoading()
{
    // No stores yet: nothing is loading as far as the menu can tell.
    SettingsMenuRows::LoadingInputs inputs;
    // isLoading takes the id 0 as a server still to come, so without a VPN store the id must be
    // something else for the menu not to count as loading.
    inputs.selectedServerId = -1;
    if (m_userStore) {
        inputs.isLoadingInitUser = m_userStore->isLoadingInitUser();
    }
    if (m_vpnStore) {
        inputs.isLoadingInitVPN = m_vpnStore->isLoadingInitVPN();
        inputs.isErrorInitVPN = m_vpnStore->isErrorInitVPN();
        inputs.selectedServerId = m_vpnStore->selectedVPNServer().id;
    }
    const bool loading = SettingsMenuRows::isLoading(inputs);
    if (m_loading != loading) {
        m_loading = loading;
        emit loadingChanged();
    }
}

void SettingsMenuModel::rebuild()
{
    QList<SettingsMenuItems::Value> entries;
    if (m_mainStore) {
        // Personal entries are taken as the store gives them; only the settings entries pass the
        // filter.
        if (m_personal) {
            entries = m_mainStore->personalSettingsMenuItems();
        } else {
            SettingsMenuRows::Filter filter;
            filter.devLogsEnabled = m_services.devLogsEnabled && m_services.devLogsEnabled();
            filter.keepMoreActions = m_shellPanel;
            // The shell keeps the plans row in any case, so the link is not looked up there.
            filter.hasPlansLink = !m_shellPanel && m_services.hasPlansLink && m_services.hasPlansLink();
            entries = SettingsMenuRows::shownSettingsEntries(m_mainStore->settingsMenuItems(), filter);
        }
    }
    const QList<MenuButtonConfig> rows = SettingsMenuRows::build(entries, m_menuInfo, m_services.billing);
    // A reset makes views rebuild their delegates, so signals that leave the rows equal must not
    // cause one.
    if (rows == m_rows) {
        return;
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
    emit rowsChanged();
}

SettingsMenuItems::Value SettingsMenuModel::selectedItem() const
{
    // The answer without a store, so that the selection roles can still be read.
    if (!m_mainStore) {
        return SettingsMenuItems::settingsList;
    }
    return m_personal ? m_mainStore->personalSettingsOpenMenu() : m_mainStore->settingsOpenMenu();
}

QString SettingsMenuModel::trailingIconPath(SettingsMenuItems::Value item, bool selected)
{
    if (item == SettingsMenuItems::moreActions) {
        return QStringLiteral("assets/icons/share.svg");
    }
    return selected ? QStringLiteral("assets/desktop_icons/bold_arrow_right.svg")
                    : QStringLiteral("assets/desktop_icons/tight_arrow_right.svg");
}

void SettingsMenuModel::selectionChanged()
{
    // An empty list has no valid last index. The whole range is announced because the previously
    // selected row is not remembered.
    if (!m_rows.isEmpty()) {
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {selectedRole, trailingIconRole});
    }
}

int SettingsMenuModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SettingsMenuModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const MenuButtonConfig& row = m_rows[index.row()];
    switch (role) {
    case itemRole: return int(row.item);
    // The name and the selection are worked out at each read and not stored in the row, which is
    // why their changes need a dataChanged of their own.
    case nameRole: return m_services.name(row.item);
    case iconRole: return SettingsMenuItems::iconPath(row.item).toString();
    case additionalTextRole: return row.additionalText;
    case selectedRole: return row.item == selectedItem();
    case trailingIconRole: return trailingIconPath(row.item, row.item == selectedItem());
    default: return {};
    }
}

// QML delegates bind to these names, so renaming one breaks the views that use it.
QHash<int, QByteArray> SettingsMenuModel::roleNames() const
{
    return {{itemRole, "item"},
            {nameRole, "name"},
            {iconRole, "iconPath"},
            {additionalTextRole, "additionalText"},
            {selectedRole, "selected"},
            {trailingIconRole, "trailingIconPath"}};
}

void SettingsMenuModel::activate(int row)
{
    // The row number comes from QML and may be out of date after a rebuild, so it is checked
    // against the current rows.
    if (m_loading || !m_mainStore || row < 0 || row >= m_rows.size()) {
        return;
    }
    const SettingsMenuItems::Value item = m_rows[row].item;
    if (!m_personal) {
        // Exit is never stored as the open personal item: it asks a question and leaves the
        // current page selected.
        m_mainStore->setSettingsNavigationMenu(item);
    } else if (item != SettingsMenuItems::exit) {
        m_mainStore->setPersonalSettingsNavigationMenu(item);
    } else if (m_shellPanel) {
        m_mainStore->setIsShowLogoutDialog();
    } else {
        // Sent before the dialog is requested. With no user store the dialog still appears, and
        // its Ok then only closes it.
        emit exitRequested();
        if (m_services.confirmSignOut) {
            m_services.confirmSignOut(m_userStore);
        }
    }
}

}  // namespace tavix
