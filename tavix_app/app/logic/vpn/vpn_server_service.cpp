/*
 * Loads the server lists page by page, keeps one list per access class and measures the speed of
 * each newly loaded server. A load builds a query, merges its pages, replaces the class's list,
 * emits changed and then spawns the speed tests. Favourites are copies filtered out of the loaded
 * lists, so they go stale on a reload until they are fetched or refilled again. Coroutines hold a
 * QPointer to the service and test it after a wait before they touch members.
 */
#include "tavix_app/app/logic/vpn/vpn_server_service.h"

#include "shared/async/spawn.h"
#include "shared/async/when_all.h"
#include "shared/json/json_writer.h"

#include <QHash>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace tavix {
namespace {

// Used both as the requested page size and as the fallback in the end-of-list test when a reply
// reports no size of its own.
constexpr qint64 pageSize = 100;

}  // namespace

QList<ServerModel> VpnServerService::favouritesOf(const QList<ServerModel>& servers)
{
    QList<ServerModel> favourites;
    std::copy_if(servers.begin(), servers.end(), std::back_inserter(favourites),
                 [](const ServerModel& s) { return s.isFavourite; });
    return favourites;
}

VpnServerService::VpnServerService(VpnUseCases useCases, RequestFailureHandler& failures, QObject* parent)
    : QObject(parent), m_useCases(std::move(useCases)), m_failures(failures)
{
}

QueryMap VpnServerService::serverQuery(std::optional<bool> forFreeUse, std::optional<bool> isPrivate, const QString& ip)
{
    OrderedJson where = OrderedJson::object();
    where.set(QStringLiteral("active"), true);
    if (forFreeUse) {
        where.set(QStringLiteral("for_free_use"), *forFreeUse);
    }
    if (isPrivate) {
        where.set(QStringLiteral("private"), *isPrivate);
    }
    if (!ip.isEmpty()) {
        where.set(QStringLiteral("ip"), ip);
    }
    QueryMap query;
    // The filter travels as JSON text inside the query, for example
    // {"active":true,"for_free_use":false,"private":false} for the premium class.
    query.insert(QStringLiteral("where"), QString::fromUtf8(where.toJson()));
    query.insert(QStringLiteral("embedded"),
                 QString::fromUtf8(OrderedJson::object().set(QStringLiteral("_country"), 1).toJson()));
    query.insert(QStringLiteral("max_results"), pageSize);
    query.insert(QStringLiteral("sort"), QStringLiteral("country_id"));
    return query;
}

QCoro::Task<std::optional<QList<ServerModel>>> VpnServerService::fetchAllPages(QueryMap query)
{
    QPointer<VpnServerService> self = this;
    QList<ServerModel> merged;
    QHash<qint64, qsizetype> positions;
    for (qint64 page = 1;; ++page) {
        // The service may have been destroyed while the previous page was awaited, and the next
        // lines read its members.
        if (!self) {
            co_return std::nullopt;
        }
        QueryMap pageQuery = query;
        pageQuery.insert(QStringLiteral("page"), page);
        auto fetchVpnServers = m_useCases.fetchVpnServers;
        // The request captures copies of the use case handle and the query, not `this`, so running
        // it does not depend on the service.
        std::function<QCoro::Task<Either<PaginationModel<ServerModel>>>()> request = [fetchVpnServers, pageQuery]() {
            return fetchVpnServers->execute(pageQuery);
        };
        std::optional<PaginationModel<ServerModel>> reply =
            co_await m_failures.handle<PaginationModel<ServerModel>>(std::move(request));
        if (!reply) {
            co_return std::nullopt;
        }
        for (const ServerModel& server : reply->items) {
            // A server can turn up on two pages if the list shifts between requests. The later
            // copy replaces the earlier one in its place, so an id stays unique in the result.
            if (auto at = positions.constFind(server.id); at != positions.cend()) {
                merged[*at] = server;
            } else {
                positions.insert(server.id, merged.size());
                merged.append(server);
            }
        }
        // The size the reply reports wins over the requested one. With 250 servers and size 100,
        // page 2 covers 200 and the loop goes on; page 3 covers 300 and ends it. An empty page
        // also ends it, so a total that is too high cannot loop forever.
        const qint64 size = reply->maxResults > 0 ? reply->maxResults : pageSize;
        if (reply->items.isEmpty() || page * size >= reply->total) {
            break;
        }
    }
    // The query sorts by country alone; the id settles the order within a country, so it does not
    // depend on how the pages arrived.
    std::stable_sort(merged.begin(), merged.end(), [](const ServerModel& a, const ServerModel& b) {
        return std::pair(a.countryId, a.id) < std::pair(b.countryId, b.id);
    });
    co_return merged;
}

QCoro::Task<bool> VpnServerService::loadClass(QList<ServerModel>& list, QueryMap query)
{
    QPointer<VpnServerService> self = this;
    std::optional<QList<ServerModel>> servers = co_await fetchAllPages(std::move(query));
    // `list` refers to a member, so it must not be touched once the service is gone. A failed
    // fetch keeps the old list and emits nothing.
    if (!self || !servers) {
        co_return false;
    }
    list = std::move(*servers);
    emit changed();
    if (!list.isEmpty()) {
        startSpeedTests(list);
    }
    co_return true;
}

QCoro::Task<bool> VpnServerService::fetchFreeServers()
{
    return loadClass(m_freeServers, serverQuery(true, std::nullopt));
}

QCoro::Task<bool> VpnServerService::fetchPremiumServers()
{
    return loadClass(m_premiumServers, serverQuery(false, false));
}

// Sets no free-use filter, just as the free class sets no private filter, so one server can appear
// in both lists.
QCoro::Task<bool> VpnServerService::fetchPrivateServers()
{
    return loadClass(m_privateServers, serverQuery(std::nullopt, true));
}

// Sends no request: it filters the list already in memory, so the class has to be loaded first.
QCoro::Task<> VpnServerService::fetchFreeFavouritesServers()
{
    m_favouriteFreeServers = favouritesOf(m_freeServers);
    emit changed();
    co_return;
}

QCoro::Task<> VpnServerService::fetchPremiumFavouritesServers()
{
    m_favouritePremiumServers = favouritesOf(m_premiumServers);
    emit changed();
    co_return;
}

QCoro::Task<> VpnServerService::fetchPrivateFavouritesServers()
{
    m_favouritePrivateServers = favouritesOf(m_privateServers);
    emit changed();
    co_return;
}

void VpnServerService::startSpeedTests(const QList<ServerModel>& servers)
{
    for (const ServerModel& server : servers) {
        spawn(fetchServerSpeedtest(server.id), QStringLiteral("VpnServerService"));
    }
}

QCoro::Task<> VpnServerService::fetchServerSpeedtest(qint64 serverId)
{
    const QString key = QString::number(serverId);
    // An id with a result, or with a test still running, is skipped, so reloading a list does not
    // measure its servers again.
    if (m_speedTests.contains(key) || m_speedtestsInFlight.contains(serverId)) {
        co_return;
    }
    // Marked before the wait, so that a second call for the same id during the test returns at
    // once.
    m_speedtestsInFlight.insert(serverId);
    QPointer<VpnServerService> self = this;
    std::optional<Either<SpeedtestModel>> result;
    try {
        result = co_await m_useCases.fetchServerSpeedtest->execute(serverId);
    } catch (...) {
        // A test that threw leaves no entry; the id may be measured at the next load.
    }
    if (!self) {
        co_return;
    }
    m_speedtestsInFlight.remove(serverId);
    // An error result leaves no entry either, and since the id has left the in-flight set it can
    // be tested again.
    if (result && result->has_value() && !m_speedTests.contains(key)) {
        m_speedTests.insert(key, **result);
        emit changed();
    }
}

QCoro::Task<bool> VpnServerService::setFavouriteServer(bool add, RequestFailureHandler::OnError onError,
                                                       ServerModel server)
{
    auto setFavourites = m_useCases.setFavouritesServer;
    const qint64 id = server.id;
    std::function<QCoro::Task<Either<bool>>()> request = [setFavourites, id, add]() {
        return setFavourites->execute(id, add);
    };
    std::optional<bool> done = co_await m_failures.handle<bool>(std::move(request), std::move(onError));
    // Reports that the request went through, not the value it returned. The lists stay as they
    // are; updateFavourite() changes them.
    co_return done.has_value();
}

void VpnServerService::updateFavourite(qint64 serverId, bool isFavourite)
{
    // The same id may be in more than one class, so the search does not stop at the first list
    // that has it.
    for (QList<ServerModel>* list : {&m_freeServers, &m_premiumServers, &m_privateServers}) {
        auto found = std::find_if(list->begin(), list->end(), [&](const ServerModel& s) { return s.id == serverId; });
        if (found != list->end()) {
            found->isFavourite = isFavourite;
        }
    }
    refillFavourites();
    emit changed();
}

void VpnServerService::refillFavourites()
{
    m_favouriteFreeServers = favouritesOf(m_freeServers);
    m_favouritePremiumServers = favouritesOf(m_premiumServers);
    m_favouritePrivateServers = favouritesOf(m_privateServers);
}

QCoro::Task<std::optional<ServerLists>> VpnServerService::searchServersByIp(QString address)
{
    std::vector<QCoro::Task<std::optional<QList<ServerModel>>>> fetches;
    fetches.push_back(fetchAllPages(serverQuery(true, std::nullopt, address)));
    fetches.push_back(fetchAllPages(serverQuery(false, false, address)));
    fetches.push_back(fetchAllPages(serverQuery(std::nullopt, true, address)));
    std::vector<std::optional<QList<ServerModel>>> found = co_await whenAll(std::move(fetches));
    // The indices follow the push order above: free, premium, private. One failed class discards
    // the whole search. An empty address adds no ip filter, so the search would then return the
    // full classes.
    if (!found[0] || !found[1] || !found[2]) {
        co_return std::nullopt;
    }
    co_return ServerLists{std::move(*found[0]), std::move(*found[1]), std::move(*found[2])};
}

}  // namespace tavix
