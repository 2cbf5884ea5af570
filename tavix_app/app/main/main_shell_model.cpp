#include "tavix_app/app/main/main_shell_model.h"

#include "data/src/dev/dev_config.h"
#include "shared/async/spawn.h"
#include "shared/config/service_locator.h"
#include "tavix_app/app/home/store_observer.h"
#include "tavix_app/app/logic/billing_hook.h"
#include "tavix_app/app/logic/main_store.h"
#include "tavix_app/app/logic/user_store.h"
#include "tavix_app/app/logic/vpn/vpn_store.h"

namespace tavix {

namespace {

BillingHook* locatorBilling()
{
    ServiceLocator& l = serviceLocator();
    return l.isRegistered<BillingHook>() ? l.get<BillingHook>().get() : nullptr;
}

bool locatorDevLogsEnabled()
{
    ServiceLocator& l = serviceLocator();
    return l.isRegistered<DevConfig>() && l.get<DevConfig>()->logsEnabled();
}

QVariantList forQml(const QList<MainShellModel::Row>& rows)
{
    QVariantList list;
    for (const MainShellModel::Row& row : rows) {
        list << QVariantMap{{QStringLiteral("item"), int(row.item)}, {QStringLiteral("info"), row.info}};
    }
    return list;
}

}  // namespace

MainShellModel::MainShellModel(QObject* parent) : MainShellModel(locatorBilling(), locatorDevLogsEnabled, parent) {}

MainShellModel::MainShellModel(BillingHook* billing, DevLogsEnabled devLogsEnabled, QObject* parent)
    : QObject(parent), m_billing(billing), m_devLogsEnabled(std::move(devLogsEnabled)), m_observer(new StoreObserver(this))
{
    connect(m_observer, &StoreObserver::changed, this, &MainShellModel::recompute);
    m_observer->observe(m_billing);
    recompute();
}

MainShellModel::Panel MainShellModel::panelFor(SidebarItems::Value open)
{
    switch (open) {
    case SidebarItems::home: return Panel::serversList;
    case SidebarItems::servers: return Panel::emptyPanel;
    case SidebarItems::settings: return Panel::settingsMenu;
    case SidebarItems::personalSettings: return Panel::personalMenu;
    case SidebarItems::vip: break;
    }
    return Panel::nothing;
}

bool MainShellModel::isMenuLoading(bool isLoadingInitUser, bool isLoadingInitVPN, qint64 selectedServerId,
                                   bool isErrorInitVPN)
{
    if (isLoadingInitUser || isLoadingInitVPN) {
        return true;
    }
    return selectedServerId == 0 && !isErrorInitVPN;
}

QList<SettingsMenuItems::Value> MainShellModel::settingsEntries(const QList<SettingsMenuItems::Value>& all,
                                                                 bool devLogsEnabled)
{
    QList<SettingsMenuItems::Value> kept;
    for (SettingsMenuItems::Value item : all) {
        const bool isLog = item == SettingsMenuItems::appLogs || item == SettingsMenuItems::v2rayLogs;
        if (!isLog || devLogsEnabled) {
            kept << item;
        }
    }
    return kept;
}

QString MainShellModel::additionalText(SettingsMenuItems::Value item, const BillingHook* billing,
                                       const std::optional<QString>& subscriptionsInfo)
{
    switch (item) {
    case SettingsMenuItems::mySubscriptions: return subscriptionsInfo.value_or(QString());
    case SettingsMenuItems::balance: return billing ? billing->balanceText() : QString();
    case SettingsMenuItems::refferals: return QStringLiteral("10%");
    default: return {};
    }
}

QObject* MainShellModel::mainStoreObject() const { return m_main; }
QObject* MainShellModel::vpnStoreObject() const { return m_vpn; }
QObject* MainShellModel::userStoreObject() const { return m_user; }

void MainShellModel::setMainStore(QObject* store)
{
    if (m_observer->replace(m_main, store)) {
        emit storesChanged();
        recompute();
    }
}

void MainShellModel::setVpnStore(QObject* store)
{
    if (m_observer->replace(m_vpn, store)) {
        emit storesChanged();
        recompute();
    }
}

void MainShellModel::setUserStore(QObject* store)
{
    if (m_observer->replace(m_user, store)) {
        emit storesChanged();
        recompute();
    }
}

void MainShellModel::setSubscriptionsStore(QObject* store)
{
    if (m_observer->replace(m_subscriptions, store)) {
        emit storesChanged();
        recompute();
    }
}

void MainShellModel::recompute()
{
    m_panel = panelFor(m_main ? m_main->navigationOpenBlock() : SidebarItems::home);
    m_isMenuLoading = isMenuLoading(m_user && m_user->isLoadingInitUser(), !m_vpn || m_vpn->isLoadingInitVPN(),
                                    m_vpn ? m_vpn->selectedVPNServer().id : 0, m_vpn && m_vpn->isErrorInitVPN());
    std::optional<QString> subscriptionsInfo;
    if (m_subscriptions) {
        subscriptionsInfo = m_subscriptions->property("menuInfo").toString();
    }
    const auto rows = [&](const QList<SettingsMenuItems::Value>& items) {
        QList<Row> result;
        for (SettingsMenuItems::Value item : items) {
            result << Row{item, additionalText(item, m_billing, subscriptionsInfo)};
        }
        return result;
    };
    // Each raise of the debug revision (a change seen by the main store) reads the switch again.
    const bool devLogs = m_devLogsEnabled && m_devLogsEnabled();
    m_settingsRows = m_main ? rows(settingsEntries(m_main->settingsMenuItems(), devLogs)) : QList<Row>{};
    m_personalRows = m_main ? rows(m_main->personalSettingsMenuItems()) : QList<Row>{};
    emit changed();
}

QVariantList MainShellModel::settingsMenuRows() const
{
    return forQml(m_settingsRows);
}

QVariantList MainShellModel::personalMenuRows() const
{
    return forQml(m_personalRows);
}

void MainShellModel::deleteAccount()
{
    if (m_main) {
        spawn(m_main->deleteAccount(), QStringLiteral("MainShellModel.deleteAccount"));
    }
}

void MainShellModel::closeAfterAccountDeletion()
{
    if (m_main) {
        spawn(m_main->closeAfterAccountDeletion(), QStringLiteral("MainShellModel.closeAfterAccountDeletion"));
    }
}

}  // namespace tavix
