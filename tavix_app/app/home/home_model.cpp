/*
 * Gathers what the home page shows from the VPN, user, catalog and locale stores into plain
 * properties. Setting a store, or a change that the observer reports, runs recompute, which fills
 * the values through compute and signals the groups that differ. The VPN store also brings an arc
 * animator and a picker model, which are rebuilt when it is replaced. Taps go the other way, to
 * the VPN store or the picker. Stores may be unset: without a VPN store the page state is loading.
 */
#include "tavix_app/app/home/home_model.h"

#include "shared/async/spawn.h"
#include "shared/config/service_locator.h"
#include "shared/utils/formatters.h"
#include "tavix_app/app/catalog/catalog_service.h"
#include "tavix_app/app/catalog/catalog_store.h"
#include "tavix_app/app/home/connect_arc_animator.h"
#include "tavix_app/app/home/home_presentation.h"
#include "tavix_app/app/home/outbound_picker_model.h"
#include "tavix_app/app/home/store_observer.h"
#include "tavix_app/app/logic/locale_store.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/app/logic/user_store.h"
#include "tavix_app/app/logic/vpn/vpn_store.h"

#include <tuple>

namespace tavix {

namespace {

// The application's timers; a page shown without them (a router check) gets the Qt ones.
TimerService& applicationTimers()
{
    if (serviceLocator().isRegistered<TimerService>()) {
        return *serviceLocator().get<TimerService>();
    }
    // Static, because the model and its animator keep a reference to the timers for their whole
    // life.
    static QtTimerService fallback;
    return fallback;
}

}  // namespace

HomeModel::HomeModel(QObject* parent) : HomeModel(applicationTimers(), parent) {}

HomeModel::HomeModel(TimerService& timers, QObject* parent)
    : QObject(parent), m_timers(timers), m_observer(new StoreObserver(this))
{
    connect(m_observer, &StoreObserver::changed, this, &HomeModel::recompute);
    // Gives the properties their values before a store is set; the page state is then loading.
    recompute();
}

HomeModel::~HomeModel() = default;

QObject* HomeModel::vpnStoreObject() const { return m_vpn; }
QObject* HomeModel::userStoreObject() const { return m_user; }
QObject* HomeModel::catalogStoreObject() const { return m_catalog; }
QObject* HomeModel::localeStoreObject() const { return m_locale; }

void HomeModel::setVpnStore(QObject* store)
{
    if (store == m_vpn) {
        return;
    }
    // The old store's options model must be forgotten first, as replace points m_vpn at the new
    // store.
    if (m_vpn) {
        m_observer->forget(m_vpn->outboundOptionsModel());
    }
    m_observer->replace(m_vpn, store);
    if (m_vpn) {
        m_observer->observeModel(m_vpn->outboundOptionsModel());
    }
    // The arc and picker are exchanged before storesChanged, so its handlers do not meet parts of
    // the old store.
    rebuildVpnParts();
    emit storesChanged();
    recompute();
}

void HomeModel::setUserStore(QObject* store)
{
    if (m_observer->replace(m_user, store)) {
        emit storesChanged();
        recompute();
    }
}

void HomeModel::setCatalogStore(QObject* store)
{
    if (store == m_catalog) {
        return;
    }
    if (m_catalog) {
        m_observer->forget(&m_catalog->catalogService());
    }
    // An object of another type gives null here and counts as no store. What is observed is the
    // catalog's service, not the store itself.
    m_catalog = qobject_cast<CatalogStore*>(store);
    if (m_catalog) {
        m_observer->observe(&m_catalog->catalogService());
    }
    emit storesChanged();
    recompute();
}

void HomeModel::setLocaleStore(QObject* store)
{
    if (m_observer->replace(m_locale, store)) {
        emit storesChanged();
        recompute();
    }
}

void HomeModel::setAutoTitle(const QString& title)
{
    if (title != m_autoTitle) {
        m_autoTitle = title;
        emit autoTitleChanged();
        recompute();
    }
}

void HomeModel::rebuildVpnParts()
{
    delete m_arc;
    delete m_picker;
    m_arc = nullptr;
    m_picker = nullptr;
    if (!m_vpn) {
        return;
    }
    // The arc starts from the store's present state, so a page opened while connected shows it
    // full at once.
    m_arc = new ConnectArcAnimator(m_timers, m_vpn->stateVpn(), this);
    QPointer<VpnStore> vpn = m_vpn;
    m_picker = new OutboundPickerModel(
        m_timers,
        [vpn]() -> QCoro::Task<> {
            // The shell may be gone by the time a tap arrives.
            if (vpn) {
                co_await vpn->refreshOutboundPing();
            }
        },
        this);
}

void HomeModel::recompute()
{
    // make_tuple copies the values, so the snapshot survives compute. The positions must match the
    // signals below: 0 is the page state, 6 the picker labels.
    const auto shown = [this] {
        return std::make_tuple(m_pageState, std::make_tuple(m_countryCode, m_ip, m_countryName, m_isOwnAddress),
                               std::make_tuple(m_statusKey, m_statusColor, m_isConnected),
                               std::make_tuple(m_showsTraffic, m_trafficFraction, m_usedMegabytes, m_limitMegabytes),
                               std::make_tuple(m_cardFlag, m_cardShowsGlobe, m_cardTitle),
                               std::make_tuple(m_pickerShown, m_pickerIndex, m_pickerTags), m_pickerLabels);
    };
    // Signals wait until compute has finished, so a handler that reads another group gets values
    // from the same pass.
    const auto before = shown();
    compute();
    const auto after = shown();
    if (std::get<0>(before) != std::get<0>(after)) {
        emit pageStateChanged();
    }
    if (std::get<1>(before) != std::get<1>(after)) {
        emit locationChanged();
    }
    if (std::get<2>(before) != std::get<2>(after)) {
        emit statusChanged();
    }
    if (std::get<3>(before) != std::get<3>(after)) {
        emit trafficChanged();
    }
    if (std::get<4>(before) != std::get<4>(after)) {
        emit cardChanged();
    }
    if (std::get<5>(before) != std::get<5>(after)) {
        emit pickerChanged();
    }
    if (std::get<6>(before) != std::get<6>(after)) {
        emit pickerLabelsChanged();
    }
}

void HomeModel::compute()
{
    const QString language = m_locale ? m_locale->selectLocalization() : QString();
    if (m_vpn && m_arc) {
        // Repeated on each pass; setState ignores a state it already has, so a running move is not
        // restarted.
        m_arc->setState(m_vpn->stateVpn());
    }
    // A missing VPN store counts as loading, while a missing user store does not hold the page
    // back.
    const bool loading = (m_user && m_user->isLoadingInitUser()) || !m_vpn || m_vpn->isLoadingInitVPN();
    if (loading) {
        m_pageState = PageState::loading;
    } else {
        m_pageState = m_vpn->selectedVPNServer().id == 0 ? PageState::empty : PageState::content;
    }

    // Inputs of a store that is unset keep their defaults, so the presentation functions run in
    // either case.
    HomePresentation::LocationInputs in;
    if (m_vpn) {
        in.state = m_vpn->stateVpn();
        in.isDisconnecting = m_vpn->isDisconnecting();
        in.vpnCountryCode = m_vpn->currentConnectCountryCode();
        in.vpnIp = m_vpn->currentConnectCountryIp();
    }
    if (m_user) {
        in.personalInfo = m_user->userService().personalInfo();
    }
    if (m_catalog) {
        in.vpnCountries = m_catalog->catalogService().vpnCountries();
        in.allCountries = m_catalog->catalogService().allCountries();
    }
    in.language = language;
    const HomePresentation::Location shown = HomePresentation::parseCurrentIp(in);
    m_countryCode = shown.countryCode;
    m_ip = shown.ip;
    m_countryName = shown.countryName;
    m_isOwnAddress = HomePresentation::isOwnAddress(in, shown);

    const HomePresentation::Status status = HomePresentation::status(in.state);
    m_statusKey = status.titleKey;
    m_statusColor = status.color;

    m_showsTraffic = m_vpn && m_vpn->shouldShowTrafficQuota();
    const TrafficQuotaModel quota = m_user ? m_user->userService().trafficQuota() : TrafficQuotaModel{};
    m_trafficFraction = HomePresentation::trafficFraction(quota.totalBytes, quota.usedBytes);
    m_usedMegabytes = formatTrafficMegabytes(quota.usedBytes);
    m_limitMegabytes = formatTrafficMegabytes(quota.totalBytes);

    m_isConnected = in.state == VPNStatus::connected;
    // Labels and tags are filled in one loop and share positions, which lets chooseOutbound turn
    // an index into a tag.
    m_pickerLabels.clear();
    m_pickerTags.clear();
    if (m_vpn) {
        const HomePresentation::Card card =
            HomePresentation::card(m_vpn->selectedVPNServer(), m_vpn->isAutoServerSelected(), in.state,
                                   m_vpn->autoConnectedCountry(), language, m_autoTitle);
        m_cardFlag = card.flagCode;
        m_cardShowsGlobe = card.showsGlobe;
        m_cardTitle = card.title;
        const QList<VpnOutboundOption>& options = m_vpn->outboundOptions();
        m_pickerShown = OutboundPickerModel::isShown(in.state, options);
        m_pickerIndex = OutboundPickerModel::selectedIndex(options);
        for (const VpnOutboundOption& option : options) {
            m_pickerLabels << OutboundPickerModel::labelFor(option, m_autoTitle);
            m_pickerTags << option.tag;
        }
    } else {
        // Without a store the card and picker are reset, so nothing of a removed one stays on the
        // page.
        m_cardFlag.clear();
        m_cardShowsGlobe = false;
        m_cardTitle.clear();
        m_pickerShown = false;
        m_pickerIndex = 0;
    }
}

void HomeModel::tapConnect()
{
    if (m_vpn) {
        m_vpn->toggleConnection();
    }
}

void HomeModel::chooseOutbound(int index)
{
    // The index comes from the caller and can be out of range after the options change; such a
    // choice does nothing. The tag is the one from the last pass, matching the label at that
    // position.
    if (m_vpn && index >= 0 && index < m_pickerTags.size()) {
        m_vpn->chooseOutboundOption(m_pickerTags[index]);
    }
}

void HomeModel::refreshOutbounds()
{
    if (m_picker) {
        spawn(m_picker->refresh(), QStringLiteral("HomeModel.refreshOutbounds"));
    }
}

}  // namespace tavix
