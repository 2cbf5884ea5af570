/*
 * Declares the QObject that stands between the VPN service and the QML pages: it keeps its own
 * copy of the VPN state in plain fields, exposes it through read-only properties and takes the
 * user's actions as invokables. C++ callers can await the coroutine actions and read typed values,
 * while QML gets maps, variant lists and models. The six server lists shown live in two parallel
 * arrays, one of values and one of models, addressed by the same index. The collaborators come in
 * through the constructor as references, so they have to outlive the store.
 */
#pragma once

#include "domain/src/entity/server_country_model.h"
#include "domain/src/entity/server_model.h"
#include "domain/src/entity/speedtest_model.h"
#include "shared/state/liveness.h"
#include "tavix_app/app/logic/entity_list_model.h"
#include "tavix_app/app/logic/vpn/vpn_engine.h"
#include "tavix_app/app/logic/vpn/vpn_settings_service.h"
#include "tavix_app/app/logic/vpn/vpn_status.h"
#include "tavix_app/resources/tab_variant_servers.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tavix {

// Names alone are enough here because these types appear only as references; code that calls into
// them needs their full headers.
class RemoteException;
class TimerService;
class VpnAccount;
class VpnService;
class VpnUiFeedback;

// What the home page, the servers list and the settings page read of the VPN, and the user's VPN
// actions. One autorun copies the facade's state into the store; QML reads only these properties
// and models and acts only through the invokables.
class VpnStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isKillSwitch READ isKillSwitch NOTIFY isKillSwitchChanged)
    Q_PROPERTY(bool isAutoconnect READ isAutoconnect NOTIFY isAutoconnectChanged)
    Q_PROPERTY(bool isLastSelected READ isLastSelected NOTIFY isLastSelectedChanged)
    Q_PROPERTY(bool isRecommended READ isRecommended NOTIFY isRecommendedChanged)
    Q_PROPERTY(bool isLoadingInitVPN READ isLoadingInitVPN NOTIFY isLoadingInitVPNChanged)
    Q_PROPERTY(bool isErrorInitVPN READ isErrorInitVPN NOTIFY isErrorInitVPNChanged)
    Q_PROPERTY(QVariantMap selectedVPNServer READ selectedVPNServerMap NOTIFY selectedVPNServerChanged)
    Q_PROPERTY(tavix::VpnStatuses::VPNStatus stateVpn READ stateVpn NOTIFY stateVpnChanged)
    Q_PROPERTY(QString v2RayStatus READ v2RayStatus NOTIFY v2RayStatusChanged)
    Q_PROPERTY(QString currentConnectCountryCode READ currentConnectCountryCode NOTIFY currentConnectCountryCodeChanged)
    Q_PROPERTY(QString currentConnectCountryIp READ currentConnectCountryIp NOTIFY currentConnectCountryIpChanged)
    Q_PROPERTY(bool isAutoServer READ isAutoServer NOTIFY isAutoServerChanged)
    Q_PROPERTY(QVariantMap autoConnectedCountry READ autoConnectedCountryMap NOTIFY autoConnectedCountryChanged)
    Q_PROPERTY(tavix::EntityListModel* outboundOptions READ outboundOptionsModel CONSTANT)
    Q_PROPERTY(qint64 connectCountryId READ connectCountryId NOTIFY connectCountryIdChanged)
    Q_PROPERTY(qint64 connectVpnServerId READ connectVpnServerId NOTIFY connectVpnServerIdChanged)
    Q_PROPERTY(bool isAutoConnecting READ isAutoConnecting NOTIFY isAutoConnectingChanged)
    Q_PROPERTY(bool isDisconnecting READ isDisconnecting NOTIFY isDisconnectingChanged)
    Q_PROPERTY(bool isAutoServerSelected READ isAutoServerSelected NOTIFY isAutoServerSelectedChanged)
    Q_PROPERTY(bool shouldShowTrafficQuota READ shouldShowTrafficQuota NOTIFY shouldShowTrafficQuotaChanged)
    Q_PROPERTY(tavix::TabVariantServers::Value currentTabVariant READ currentTabVariant NOTIFY currentTabVariantChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool isSearchingByIp READ isSearchingByIp NOTIFY isSearchingByIpChanged)
    Q_PROPERTY(QVariantList pendingFavouriteIds READ pendingFavouriteIdsList NOTIFY pendingFavouriteIdsChanged)
    Q_PROPERTY(tavix::EntityListModel* filteredFreeServers READ filteredFreeServersModel CONSTANT)
    Q_PROPERTY(tavix::EntityListModel* filteredPremiumServers READ filteredPremiumServersModel CONSTANT)
    Q_PROPERTY(tavix::EntityListModel* filteredPrivateServers READ filteredPrivateServersModel CONSTANT)
    Q_PROPERTY(tavix::EntityListModel* filteredFavouriteFreeServers READ filteredFavouriteFreeServersModel CONSTANT)
    Q_PROPERTY(tavix::EntityListModel* filteredFavouritePremiumServers READ filteredFavouritePremiumServersModel CONSTANT)
    Q_PROPERTY(tavix::EntityListModel* filteredFavouritePrivateServers READ filteredFavouritePrivateServersModel CONSTANT)

public:
    static inline const QString logName = QStringLiteral("VpnStore");
    // The chrono type carries the unit: 2000 ms is two seconds, and a bare integer would not
    // convert to it implicitly.
    static constexpr std::chrono::milliseconds autoConnectDelay{2000};
    static constexpr std::chrono::milliseconds ipSearchDelay{1000};

    // The service, account, feedback and timers are kept as references and not owned, so each must
    // live longer than the store. The callback is held by value, but whatever it captures by
    // reference has to live as long too. An empty callback is accepted here and would throw
    // std::bad_function_call when called.
    VpnStore(VpnService& vpnService, VpnAccount& account, std::function<void()> openServersSidebar, VpnUiFeedback& ui,
             TimerService& timers, QObject* parent = nullptr);
    ~VpnStore() override;

    // The user's VPN actions.
    QCoro::Task<> actionConnectVpn(std::optional<bool> isAuto = std::nullopt);
    // The server comes by value on purpose: a coroutine keeps its by-value parameters in its own
    // frame, so the copy stays valid across every co_await. A reference to an element of a server
    // list could dangle as soon as that list is replaced during the wait.
    QCoro::Task<> selectVpnServer(ServerModel server);
    QCoro::Task<> autoConnected();
    QCoro::Task<> setServerSelectionStrategy(bool recommended);
    QCoro::Task<> setSettingsParameters(SettingsPrefKey key);
    QCoro::Task<> selectOutboundOption(QString tag);
    QCoro::Task<> refreshOutboundPing();

    // Search and favourites of the servers list.
    void searchServers(const QString& text);
    // Takes its own copy of the text, unlike searchServers, since a coroutine may resume after the
    // caller's string is gone.
    QCoro::Task<> handleServersSearch(QString text);
    QCoro::Task<> toggleFavourite(ServerModel server);
    QCoro::Task<> setFavourites(bool add, ServerModel server);

    // The screens' entry points: each starts its action and returns.
    Q_INVOKABLE void setSearchText(const QString& text);
    // The type is written with its namespace because moc records type names as they are spelled,
    // and QML looks them up by that name.
    Q_INVOKABLE void setCurrentTabVariant(tavix::TabVariantServers::Value tab);
    Q_INVOKABLE void toggleConnection();
    // QML passes the id as a JavaScript number, which is a double, so ids are exact only up to
    // 2^53 (9007199254740992).
    Q_INVOKABLE void chooseServer(qint64 serverId);
    Q_INVOKABLE void chooseAutoServer();
    Q_INVOKABLE void tapFavourite(qint64 serverId);
    Q_INVOKABLE void toggleKillSwitch();
    Q_INVOKABLE void toggleAutoConnect();
    Q_INVOKABLE void chooseServerSelectionStrategy(bool recommended);
    // The reference is good only during this call; selectOutboundOption takes the tag by value so
    // that it can outlast it.
    Q_INVOKABLE void chooseOutboundOption(const QString& tag);
    Q_INVOKABLE void pingOutboundOptions();
    // A set lookup, false for an id that was never added. A QML binding that calls only this
    // method is not re-evaluated when the set changes; it also has to read pendingFavouriteIds,
    // whose notify signal triggers the update.
    Q_INVOKABLE bool isFavouritePending(qint64 serverId) const { return m_pendingFavouriteIds.contains(serverId); }
    // The speed test of a server as a map of its fields; empty when there is none.
    Q_INVOKABLE QVariantMap speedTest(qint64 serverId) const;

    bool isKillSwitch() const { return m_isKillSwitch; }
    bool isAutoconnect() const { return m_isAutoconnect; }
    bool isLastSelected() const { return m_isLastSelected; }
    bool isRecommended() const { return m_isRecommended; }
    bool isLoadingInitVPN() const { return m_isLoadingInitVPN; }
    bool isErrorInitVPN() const { return m_isErrorInitVPN; }
    // Returns the field itself, without a copy, for C++ callers; QML reads the map form below. The
    // reference shows later assignments to the field, so a coroutine that needs the value as it
    // was has to copy it before it suspends.
    const ServerModel& selectedVPNServer() const { return m_selectedVPNServer; }
    QVariantMap selectedVPNServerMap() const;
    VPNStatus stateVpn() const { return m_stateVpn; }
    const QString& v2RayStatus() const { return m_v2RayStatus; }
    const QString& currentConnectCountryCode() const { return m_currentConnectCountryCode; }
    const QString& currentConnectCountryIp() const { return m_currentConnectCountryIp; }
    bool isAutoServer() const { return m_isAutoServer; }
    const ServerCountryModel& autoConnectedCountry() const { return m_autoConnectedCountry; }
    QVariantMap autoConnectedCountryMap() const;
    // The typed list for C++ callers; the property of the same name gives QML the model from
    // outboundOptionsModel instead.
    const QList<VpnOutboundOption>& outboundOptions() const { return m_outboundOptions; }
    qint64 connectCountryId() const { return m_connectCountryId; }
    qint64 connectVpnServerId() const { return m_connectVpnServerId; }
    bool isAutoConnecting() const { return m_isAutoConnecting; }
    bool isDisconnecting() const { return m_isDisconnecting; }
    // No field of the store holds this value or shouldShowTrafficQuota, so neither has a setter
    // that could announce a change. Code that changes what they depend on has to see that their
    // notify signals are emitted, or bindings keep the old result.
    bool isAutoServerSelected() const;
    bool shouldShowTrafficQuota() const;
    TabVariantServers::Value currentTabVariant() const { return m_currentTabVariant; }
    const QString& searchQuery() const { return m_searchQuery; }
    bool isSearchingByIp() const { return m_isSearchingByIp; }
    const QSet<qint64>& pendingFavouriteIds() const { return m_pendingFavouriteIds; }
    // QML cannot use a QSet of ids as an array, hence the list form for the property; C++ callers
    // take the set above.
    QVariantList pendingFavouriteIdsList() const;

    // The facade's lists and speed tests themselves.
    const QList<ServerModel>& freeVPNServers() const;
    const QList<ServerModel>& premiumVPNServers() const;
    const QList<ServerModel>& privateVPNServers() const;
    const QList<ServerModel>& favouritesFreeVPNServers() const;
    const QList<ServerModel>& favouritesPremiumVPNServers() const;
    const QList<ServerModel>& favouritesPrivateVPNServers() const;
    const QMap<QString, SpeedtestModel>& speedTests() const;

    // The lists shown, in the order free, premium, private, then their favourites.
    const QList<ServerModel>& filteredFreeServers() const { return m_shown[shownFree]; }
    const QList<ServerModel>& filteredPremiumServers() const { return m_shown[shownPremium]; }
    const QList<ServerModel>& filteredPrivateServers() const { return m_shown[shownPrivate]; }
    const QList<ServerModel>& filteredFavouriteFreeServers() const { return m_shown[shownFavouriteFree]; }
    const QList<ServerModel>& filteredFavouritePremiumServers() const { return m_shown[shownFavouritePremium]; }
    const QList<ServerModel>& filteredFavouritePrivateServers() const { return m_shown[shownFavouritePrivate]; }
    // The model properties are declared CONSTANT, so QML may read each pointer once and keep it.
    // The model object must therefore stay the same for the store's whole life, and new content
    // has to go into the existing model rather than into a new one.
    EntityListModel* outboundOptionsModel() const { return m_outboundOptionsModel; }
    EntityListModel* filteredFreeServersModel() const { return m_shownModels[shownFree]; }
    EntityListModel* filteredPremiumServersModel() const { return m_shownModels[shownPremium]; }
    EntityListModel* filteredPrivateServersModel() const { return m_shownModels[shownPrivate]; }
    EntityListModel* filteredFavouriteFreeServersModel() const { return m_shownModels[shownFavouriteFree]; }
    EntityListModel* filteredFavouritePremiumServersModel() const { return m_shownModels[shownFavouritePremium]; }
    EntityListModel* filteredFavouritePrivateServersModel() const { return m_shownModels[shownFavouritePrivate]; }

    // Digits and dots only, with at least one digit.
    static bool _isIpSearch(const QString& text);
    // The servers whose country's name or any localized name contains the query; all for "".
    static QList<ServerModel> _filterServers(const QList<ServerModel>& servers, const QString& query);
    bool _isDailyTrafficLimitExceeded() const;

signals:
    // A directly connected binding re-reads its property while the signal is being emitted, so the
    // field must hold the new value before the signal goes out.
    void isKillSwitchChanged();
    void isAutoconnectChanged();
    void isLastSelectedChanged();
    void isRecommendedChanged();
    void isLoadingInitVPNChanged();
    void isErrorInitVPNChanged();
    void selectedVPNServerChanged();
    void stateVpnChanged();
    void v2RayStatusChanged();
    void currentConnectCountryCodeChanged();
    void currentConnectCountryIpChanged();
    void isAutoServerChanged();
    void autoConnectedCountryChanged();
    void connectCountryIdChanged();
    void connectVpnServerIdChanged();
    void isAutoConnectingChanged();
    void isDisconnectingChanged();
    void isAutoServerSelectedChanged();
    void shouldShowTrafficQuotaChanged();
    void currentTabVariantChanged();
    void searchQueryChanged();
    void isSearchingByIpChanged();
    void pendingFavouriteIdsChanged();
    // Belongs to no property, since speedTest is a method with an argument. QML has to handle this
    // signal itself and call speedTest again to see new results.
    void speedTestsChanged();

private:
    // Indexes both m_shown and m_shownModels, so a new list must be added before shownCount, which
    // then grows both arrays. The values run from 0 to 5 and shownCount is 6. A favourites list
    // sits three places after its plain list: shownPremium is 1 and shownFavouritePremium is 1 + 3
    // = 4.
    enum Shown { shownFree, shownPremium, shownPrivate, shownFavouriteFree, shownFavouritePremium, shownFavouritePrivate, shownCount };

    // The autorun: one run per loop turn for any number of facade changes.
    void scheduleRecompute();
    void recompute();
    void updateAutoConnectedCountry();
    // The reaction on the facade's automatic-connect request.
    void reactToAutoConnectRequest();

    // Takes a plain bool where actionConnectVpn takes an optional one, so an absent choice has to
    // be settled before this is called.
    QCoro::Task<> _connectVpn(bool isAuto);
    // An ordinary function rather than a coroutine, so it can be called from a catch block, where
    // co_await is not allowed. It also makes the reference to the error sufficient, as nothing
    // suspends while it is in use.
    void _handleVpnConnectError(const RemoteException& error, bool isAuto);
    QCoro::Task<> _disconnectVpn();
    QCoro::Task<> refreshAccountAfterDisconnect();
    QCoro::Task<bool> _confirmServerSwitch(ServerModel server);
    void _setFavouriteInLists(qint64 serverId, bool isFavourite);
    // Gives a copy, so the result stays valid when the lists are replaced later. The optional can
    // be empty, and callers have to check it before they use the server.
    std::optional<ServerModel> findServer(qint64 serverId) const;

    // `which` must be one of the six list values; shownCount is the array size and would index
    // past the end. The list comes by value, which is cheap because QList shares its data until
    // one side is modified.
    void setShown(Shown which, QList<ServerModel> servers);
    // The setters are private and the properties name no WRITE function, so QML can read this
    // state but cannot assign it.
    void setIsAutoServer(bool value);
    void setIsAutoConnecting(bool value);
    void setIsDisconnecting(bool value);
    void setStateVpn(VPNStatus value);
    void setIsSearchingByIp(bool value);
    void setPending(qint64 serverId, bool pending);

    // Members are initialized in the order of declaration, whatever order the constructor's
    // initializer list has, so the references are bound before the fields below them.
    VpnService& m_vpn;
    VpnAccount& m_account;
    std::function<void()> m_openServersSidebar;
    VpnUiFeedback& m_ui;
    TimerService& m_timers;

    // The copied state starts from these defaults, which is what a page bound early reads until
    // real values are stored.
    bool m_isKillSwitch = false;
    bool m_isAutoconnect = false;
    bool m_isLastSelected = false;
    bool m_isRecommended = false;
    bool m_isLoadingInitVPN = false;
    bool m_isErrorInitVPN = false;
    ServerModel m_selectedVPNServer;
    // The enum and the text status are separate fields that both start as disconnected; changing
    // one does not touch the other.
    VPNStatus m_stateVpn = VPNStatus::disconnected;
    QString m_v2RayStatus = QStringLiteral("DISCONNECTED");
    QString m_currentConnectCountryCode;
    QString m_currentConnectCountryIp;
    bool m_isAutoServer = false;
    ServerCountryModel m_autoConnectedCountry;
    QList<VpnOutboundOption> m_outboundOptions;
    qint64 m_connectCountryId = 0;
    qint64 m_connectVpnServerId = 0;
    bool m_isAutoConnecting = false;
    bool m_isDisconnecting = false;
    // The store's own map, apart from the facade's map that speedTests() gives out. Its keys are
    // strings while speedTest takes a number.
    QMap<QString, SpeedtestModel> m_speedTests;
    TabVariantServers::Value m_currentTabVariant = TabVariantServers::country;
    QString m_searchQuery;
    bool m_isSearchingByIp = false;
    // Entry i here and entry i of m_shownModels stand for the same list, so they have to be
    // updated together or C++ and QML would see different servers.
    QList<ServerModel> m_shown[shownCount];
    QSet<qint64> m_pendingFavouriteIds;
    quint64 m_searchGeneration = 0;

    // These guards are plain bools without a lock, so they work only while the store is used from
    // a single thread.
    bool m_isTogglingConnection = false;
    // A disconnect started by a tap on the connected state. Apart from the connect's own flag: a
    // connect still storing its session must not swallow the tap once the state reads connected.
    bool m_isTogglingDisconnect = false;
    bool m_isSwitchingServer = false;
    bool m_autoServerInitialized = false;
    bool m_recomputeScheduled = false;

    // The pointers have no default value, so the constructor has to set this one and all six below
    // before a getter can hand them out.
    EntityListModel* m_outboundOptionsModel;
    EntityListModel* m_shownModels[shownCount];
    // Declared last, so it is destroyed first, while the other fields still exist. Keep new fields
    // above it to preserve that order.
    Liveness m_liveness;
};

}  // namespace tavix
