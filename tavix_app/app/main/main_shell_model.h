#pragma once

#include "tavix_app/resources/settings_menu_items.h"
#include "tavix_app/resources/sidebar_items.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tavix {

class BillingHook;
class MainStore;
class StoreObserver;
class UserStore;
class VpnStore;

// What the main shell shows beside its pages: the secondary panel's content, the menus' rows
// with their additional texts and the menus' loading flag.
class MainShellModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* mainStore READ mainStoreObject WRITE setMainStore NOTIFY storesChanged)
    Q_PROPERTY(QObject* vpnStore READ vpnStoreObject WRITE setVpnStore NOTIFY storesChanged)
    Q_PROPERTY(QObject* userStore READ userStoreObject WRITE setUserStore NOTIFY storesChanged)
    Q_PROPERTY(QObject* subscriptionsStore READ subscriptionsStoreObject WRITE setSubscriptionsStore NOTIFY storesChanged)
    Q_PROPERTY(int panel READ panelInt NOTIFY changed)
    Q_PROPERTY(bool isMenuLoading READ isMenuLoading NOTIFY changed)
    Q_PROPERTY(QVariantList settingsMenuRows READ settingsMenuRows NOTIFY changed)
    Q_PROPERTY(QVariantList personalMenuRows READ personalMenuRows NOTIFY changed)
public:
    // What the secondary panel holds for the open sidebar entry.
    enum class Panel { serversList, emptyPanel, settingsMenu, personalMenu, nothing };
    Q_ENUM(Panel)

    struct Row {
        SettingsMenuItems::Value item;
        QString info;
        bool operator==(const Row&) const = default;
    };

    using DevLogsEnabled = std::function<bool()>;

    // Billing and the developer log switch default to the service locator's.
    explicit MainShellModel(QObject* parent = nullptr);
    MainShellModel(BillingHook* billing, DevLogsEnabled devLogsEnabled, QObject* parent = nullptr);

    static Panel panelFor(SidebarItems::Value open);
    // The menus shimmer while the account or the servers load for the first time, or no server is
    // chosen yet; not once the servers failed to load, so that settings and sign-out stay reachable.
    static bool isMenuLoading(bool isLoadingInitUser, bool isLoadingInitVPN, qint64 selectedServerId, bool isErrorInitVPN);
    // The settings menu without the log entries unless the developer switched them on.
    static QList<SettingsMenuItems::Value> settingsEntries(const QList<SettingsMenuItems::Value>& all, bool devLogsEnabled);
    // Text beside a row: the balance, the referral share, the subscriptions' summary.
    static QString additionalText(SettingsMenuItems::Value item, const BillingHook* billing,
                                  const std::optional<QString>& subscriptionsInfo);

    QObject* mainStoreObject() const;
    QObject* vpnStoreObject() const;
    QObject* userStoreObject() const;
    QObject* subscriptionsStoreObject() const { return m_subscriptions; }
    void setMainStore(QObject* store);
    void setVpnStore(QObject* store);
    void setUserStore(QObject* store);
    void setSubscriptionsStore(QObject* store);

    Panel panel() const { return m_panel; }
    int panelInt() const { return int(m_panel); }
    bool isMenuLoading() const { return m_isMenuLoading; }
    const QList<Row>& settingsRows() const { return m_settingsRows; }
    const QList<Row>& personalRows() const { return m_personalRows; }
    QVariantList settingsMenuRows() const;
    QVariantList personalMenuRows() const;

    // The overlays' actions that run longer than a tap.
    Q_INVOKABLE void deleteAccount();
    Q_INVOKABLE void closeAfterAccountDeletion();

signals:
    void storesChanged();
    void changed();

private:
    void recompute();

    BillingHook* m_billing;
    DevLogsEnabled m_devLogsEnabled;
    StoreObserver* m_observer;
    QPointer<MainStore> m_main;
    QPointer<VpnStore> m_vpn;
    QPointer<UserStore> m_user;
    QPointer<QObject> m_subscriptions;
    Panel m_panel = Panel::serversList;
    bool m_isMenuLoading = true;
    QList<Row> m_settingsRows;
    QList<Row> m_personalRows;
};

}  // namespace tavix
