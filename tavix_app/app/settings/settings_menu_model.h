#pragma once

#include "tavix_app/app/settings/menu_button_config.h"
#include "tavix_app/resources/settings_menu_items.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tavix {

class BillingHook;
class MainStore;
class UserStore;
class VpnStore;

// The rows of the settings or the personal menu, bound to the main store; the menu view only
// lays them out. In the shell's panel the log entries follow the developer switch at once and
// the exit row toggles the sign-out overlay; on the menu pages (`shellPanel` false) the
// preference is read when the rows are built, the plans row needs an address and exit asks
// through exitRequested.
class SettingsMenuModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // QObject-typed for QML; anything else than the named store counts as none.
    Q_PROPERTY(QObject* mainStore READ mainStoreObject WRITE setMainStoreObject NOTIFY storesChanged)
    Q_PROPERTY(QObject* userStore READ userStoreObject WRITE setUserStoreObject NOTIFY storesChanged)
    Q_PROPERTY(QObject* vpnStore READ vpnStoreObject WRITE setVpnStoreObject NOTIFY storesChanged)
    Q_PROPERTY(bool personal READ personal WRITE setPersonal NOTIFY personalChanged)
    Q_PROPERTY(bool shellPanel READ shellPanel WRITE setShellPanel NOTIFY shellPanelChanged)
    Q_PROPERTY(QString menuInfo READ menuInfo WRITE setMenuInfo NOTIFY menuInfoChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)

public:
    enum Role { itemRole = Qt::UserRole + 1, nameRole, iconRole, additionalTextRole, selectedRole, trailingIconRole };
    Q_ENUM(Role)

    struct Services {
        BillingHook* billing = nullptr;
        std::function<bool()> devLogsEnabled;
        std::function<bool()> hasPlansLink;
        std::function<QString(SettingsMenuItems::Value)> name;
        // The page's exit row: asks, and only the dialog's Ok signs out.
        std::function<void(UserStore*)> confirmSignOut;
    };

    // Takes the billing hook, the developer preference and the configuration from the service locator.
    explicit SettingsMenuModel(QObject* parent = nullptr);
    SettingsMenuModel(Services services, QObject* parent = nullptr);
    ~SettingsMenuModel() override;

    QObject* mainStoreObject() const;
    void setMainStoreObject(QObject* store);
    QObject* userStoreObject() const;
    void setUserStoreObject(QObject* store);
    QObject* vpnStoreObject() const;
    void setVpnStoreObject(QObject* store);

    MainStore* mainStore() const;
    void setMainStore(MainStore* store);
    UserStore* userStore() const;
    void setUserStore(UserStore* store);
    VpnStore* vpnStore() const;
    void setVpnStore(VpnStore* store);
    bool personal() const { return m_personal; }
    void setPersonal(bool personal);
    bool shellPanel() const { return m_shellPanel; }
    void setShellPanel(bool shellPanel);
    const QString& menuInfo() const { return m_menuInfo; }
    void setMenuInfo(const QString& menuInfo);
    bool loading() const { return m_loading; }
    int count() const { return int(m_rows.size()); }
    const QList<MenuButtonConfig>& rows() const { return m_rows; }
    SettingsMenuItems::Value selectedItem() const;
    // The icon at a row's end: the plans row leaves for the browser, the others show an arrow,
    // bold while selected.
    static QString trailingIconPath(SettingsMenuItems::Value item, bool selected);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The tap on row `row`; nothing while loading.
    Q_INVOKABLE void activate(int row);
    // Rebuilds the rows from the stores (and the preference, read again).
    Q_INVOKABLE void rebuild();

signals:
    void storesChanged();
    void personalChanged();
    void shellPanelChanged();
    void menuInfoChanged();
    void loadingChanged();
    void rowsChanged();
    // The exit row of the personal menu page, before the question is shown.
    void exitRequested();

private:
    void connectStores();
    void updateLoading();
    void selectionChanged();

    Services m_services;
    QPointer<MainStore> m_mainStore;
    QPointer<UserStore> m_userStore;
    QPointer<VpnStore> m_vpnStore;
    bool m_personal = false;
    bool m_shellPanel = false;
    QString m_menuInfo;
    bool m_loading = false;
    QList<MenuButtonConfig> m_rows;
    QList<QMetaObject::Connection> m_connections;
};

}  // namespace tavix
