/*
 * Flattens the VPN store's three server sections into one list of title and server rows for QML. A
 * change reported by the observer, or a replaced store, leads to recompute, which gathers an
 * Inputs value. setInputs builds the rows from it and either updates them in place or resets the
 * model. data serves the stored rows, except that it looks up the country name on each read, which
 * is why the language is kept beside the rows.
 */
#include "tavix_app/app/home/server_rows_model.h"

#include "tavix_app/app/home/home_presentation.h"
#include "tavix_app/app/home/store_observer.h"
#include "tavix_app/app/logic/locale_store.h"
#include "tavix_app/app/logic/user_store.h"
#include "tavix_app/app/logic/vpn/vpn_store.h"

namespace tavix {

ServerRowsModel::ServerRowsModel(QObject* parent) : QAbstractListModel(parent), m_observer(new StoreObserver(this))
{
    connect(m_observer, &StoreObserver::changed, this, &ServerRowsModel::recompute);
}

QObject* ServerRowsModel::vpnStoreObject() const { return m_vpn; }
QObject* ServerRowsModel::userStoreObject() const { return m_user; }
QObject* ServerRowsModel::localeStoreObject() const { return m_locale; }

void ServerRowsModel::observeVpnStore(bool observe)
{
    // Lets setVpnStore call this on both sides of a swap without checking whether there was, or
    // is, a store.
    if (!m_vpn) {
        return;
    }
    // The favourite and the ordinary lists are all watched whichever tab is open, so switching
    // tabs needs no new subscriptions. One array serves both attaching and detaching, which keeps
    // the two symmetrical.
    QAbstractItemModel* const lists[] = {
        m_vpn->filteredFreeServersModel(),          m_vpn->filteredPremiumServersModel(),
        m_vpn->filteredPrivateServersModel(),       m_vpn->filteredFavouriteFreeServersModel(),
        m_vpn->filteredFavouritePremiumServersModel(), m_vpn->filteredFavouritePrivateServersModel()};
    if (observe) {
        m_observer->observe(m_vpn);
    } else {
        m_observer->forget(m_vpn);
    }
    for (QAbstractItemModel* list : lists) {
        if (observe) {
            m_observer->observeModel(list);
        } else {
            m_observer->forget(list);
        }
    }
}

void ServerRowsModel::setVpnStore(QObject* store)
{
    if (store == m_vpn) {
        return;
    }
    // Has to run before the assignment, since the lists to detach from are read from the old
    // store.
    observeVpnStore(false);
    // An object of another type becomes null here, and recompute then shows the placeholder.
    m_vpn = qobject_cast<VpnStore*>(store);
    observeVpnStore(true);
    emit storesChanged();
    recompute();
}

void ServerRowsModel::setUserStore(QObject* store)
{
    if (m_observer->replace(m_user, store)) {
        emit storesChanged();
        recompute();
    }
}

void ServerRowsModel::setLocaleStore(QObject* store)
{
    if (m_observer->replace(m_locale, store)) {
        emit storesChanged();
        recompute();
    }
}

void ServerRowsModel::recompute()
{
    Inputs in;
    // Stays true without a VPN store, so the page shows the placeholder and not the empty state.
    bool loading = true;
    if (m_vpn) {
        const bool favourites = m_vpn->currentTabVariant() == TabVariantServers::favourites;
        in.vip = favourites ? m_vpn->filteredFavouritePrivateServers() : m_vpn->filteredPrivateServers();
        in.free = favourites ? m_vpn->filteredFavouriteFreeServers() : m_vpn->filteredFreeServers();
        in.premium = favourites ? m_vpn->filteredFavouritePremiumServers() : m_vpn->filteredPremiumServers();
        in.speedTests = m_vpn->speedTests();
        in.selectedId = m_vpn->selectedVPNServer().id;
        in.isAutoServerSelected = m_vpn->isAutoServerSelected();
        in.isAutoConnecting = m_vpn->isAutoConnecting();
        // A selected id of 0 counts as still loading, so the placeholder remains until a server
        // with a real id is selected.
        loading = m_vpn->isSearchingByIp() || m_vpn->isLoadingInitVPN() || in.selectedId == 0;
    }
    if (m_user) {
        in.isUserPlanFree = m_user->isUserPlanFree();
        // Can only prolong the loading. Without a user store the VPN store alone decides.
        loading = loading || m_user->isLoadingInitUser();
    }
    in.language = m_locale ? m_locale->selectLocalization() : QString();
    // The rows are updated before the flags are signalled, so a handler of stateChanged already
    // finds the current rows.
    setInputs(in);
    // Empty requires that loading is over, so the placeholder and the empty state are never shown
    // together.
    const bool empty = !loading && in.vip.isEmpty() && in.free.isEmpty() && in.premium.isEmpty();
    if (loading != m_showsPlaceholder || empty != m_showsEmpty) {
        m_showsPlaceholder = loading;
        m_showsEmpty = empty;
        emit stateChanged();
    }
}

LevelConnectedVpn::Value ServerRowsModel::speedLevel(const QMap<QString, SpeedtestModel>& tests, qint64 serverId)
{
    // The tests are keyed by the server id as decimal text. A server without a result gets the
    // level empty, which is distinct from low.
    const auto found = tests.constFind(QString::number(serverId));
    if (found == tests.cend()) {
        return LevelConnectedVpn::empty;
    }
    // 9999 becomes 9.999 and is low, 10000 is medium, and from 50000 on the level is high.
    const double download = double(found->download) / 1000.0;
    if (download < 10) {
        return LevelConnectedVpn::low;
    }
    return download < 50 ? LevelConnectedVpn::medium : LevelConnectedVpn::high;
}

bool ServerRowsModel::isRowEnabled(Section section, bool isAutoConnecting, bool isUserPlanFree)
{
    // Comes first because it disables the rows of every section, whatever the plan.
    if (isAutoConnecting) {
        return false;
    }
    return section != Section::premium || !isUserPlanFree;
}

QList<ServerRowsModel::Row> ServerRowsModel::rows(const Inputs& in)
{
    QList<Row> result;
    const auto addSection = [&](Section section, const QList<ServerModel>& servers) {
        // A section without servers adds no title either, so a title is always followed by at
        // least one server row.
        if (servers.isEmpty()) {
            return;
        }
        Row title;
        title.isTitle = true;
        title.section = section;
        result.append(title);
        for (const ServerModel& server : servers) {
            // While the automatic choice is on, no row is marked as selected, even if its id
            // equals selectedId.
            result.append(Row{.isTitle = false,
                              .section = section,
                              .server = server,
                              .speedLevel = speedLevel(in.speedTests, server.id),
                              .isSelected = !in.isAutoServerSelected && server.id == in.selectedId,
                              .isEnabled = isRowEnabled(section, in.isAutoConnecting, in.isUserPlanFree)});
        }
    };
    // This order is the order on screen. Two vip, no free and three premium servers give seven
    // rows: a title and two, then a title and three.
    addSection(Section::vip, in.vip);
    addSection(Section::free, in.free);
    addSection(Section::premium, in.premium);
    return result;
}

void ServerRowsModel::setInputs(const Inputs& in)
{
    QList<Row> next = rows(in);
    // The sizes are compared first because std::equal reads as many elements from m_rows as next
    // has. The order counts too: the same servers in another order are a different shape and lead
    // to a reset.
    const bool sameShape = next.size() == m_rows.size()
                           && std::equal(next.cbegin(), next.cend(), m_rows.cbegin(), [](const Row& a, const Row& b) {
                                  return a.isTitle == b.isTitle && a.section == b.section && a.server.id == b.server.id;
                              });
    // The rows do not hold the language, so comparing them would miss a change of it. The flag
    // makes every row count as changed.
    const bool languageChanged = in.language != m_language;
    m_language = in.language;
    if (sameShape) {
        // Same rows: update in place so that the list keeps its scroll position. Only the rows
        // that changed are told: a store change that leaves them as they were (the connection's
        // state) re-evaluates no row.
        std::swap(m_rows, next);
        const int count = int(m_rows.size());
        int first = 0;
        // After the swap, next holds the old rows. Neighbouring changes are joined into one
        // signal: with rows 2, 3 and 5 changed, the ranges are 2 to 3 and 5 to 5.
        while (first < count) {
            if (!languageChanged && m_rows[first] == next[first]) {
                ++first;
                continue;
            }
            int last = first;
            while (last + 1 < count && (languageChanged || !(m_rows[last + 1] == next[last + 1]))) {
                ++last;
            }
            // No roles are named, which tells the view that any of them may have changed.
            emit dataChanged(index(first), index(last));
            first = last + 1;
        }
        return;
    }
    // The rows may be replaced only between these two calls, as views drop their indexes and read
    // everything anew at the end.
    beginResetModel();
    m_rows = std::move(next);
    endResetModel();
}

int ServerRowsModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ServerRowsModel::data(const QModelIndex& index, int role) const
{
    // An index kept from a longer list can lie past the end, so the row is checked before it is
    // used.
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const Row& row = m_rows[index.row()];
    switch (role) {
    case isTitleRole: return row.isTitle;
    case sectionRole: return int(row.section);
    case serverIdRole: return row.server.id;
    case countryCodeRole: return row.server.country.isoName;
    case nameRole: return HomePresentation::localizedName(row.server.country, m_language);
    case isFavouriteRole: return row.server.isFavourite;
    case speedLevelRole: return int(row.speedLevel);
    case isSelectedRole: return row.isSelected;
    case isEnabledRole: return row.isEnabled;
    default: return {};
    }
}

QHash<int, QByteArray> ServerRowsModel::roleNames() const
{
    // Delegates bind to these names, so renaming one here has to be matched in QML. Note that
    // sectionRole appears there as sectionKind.
    return {{isTitleRole, "isTitle"},         {sectionRole, "sectionKind"},       {serverIdRole, "serverId"},
            {countryCodeRole, "countryCode"}, {nameRole, "name"},             {isFavouriteRole, "isFavourite"},
            {speedLevelRole, "speedLevel"},   {isSelectedRole, "isSelected"}, {isEnabledRole, "isEnabled"}};
}

}  // namespace tavix
