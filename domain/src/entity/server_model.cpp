/*
 * Converts a server to and from the JSON form used to store it. Both directions name each member
 * by the same key, and the nested country is left to ServerCountryModel's own pair of functions.
 * The two functions must change together: a member written under a key that fromJson() does not
 * read is lost on the next load. The stored values are those of the moment of writing, so counters
 * such as activeClients are a snapshot.
 */
#include "domain/src/entity/server_model.h"

namespace tavix {

// Members are read one by one in a fixed order, so when several have the wrong type the exception
// comes from the first one reached.
ServerModel ServerModel::fromJson(const JsonReader& json)
{
    ServerModel server;
    server.id = json.integer(QStringLiteral("id"));
    server.created = json.text(QStringLiteral("created"));
    server.updated = json.text(QStringLiteral("updated"));
    server.active = json.flag(QStringLiteral("active"));
    server.countryId = json.integer(QStringLiteral("countryId"));
    server.domain = json.text(QStringLiteral("domain"));
    server.ip = json.text(QStringLiteral("ip"));
    server.description = json.text(QStringLiteral("description"));
    server.activeClients = json.integer(QStringLiteral("activeClients"));
    server.maxClients = json.integer(QStringLiteral("maxClients"));
    server.proto = json.integer(QStringLiteral("proto"));
    server.forFreeUse = json.flag(QStringLiteral("forFreeUse"));
    // The key is "private", but the member cannot be called that because the word is a C++
    // keyword.
    server.isPrivate = json.flag(QStringLiteral("private"));
    server.privateInUsage = json.flag(QStringLiteral("privateInUsage"));
    server.alive = json.flag(QStringLiteral("alive"));
    server.appState = json.flag(QStringLiteral("appState"));
    server.activeSessions = json.integer(QStringLiteral("activeSessions"));
    server.connectInfo = json.text(QStringLiteral("connectInfo"));
    server.lastAliveDate = json.text(QStringLiteral("lastAliveDate"));
    server.deployDate = json.text(QStringLiteral("deployDate"));
    server.deploySucceeded = json.flag(QStringLiteral("deploySucceeded"));
    server.deployManual = json.flag(QStringLiteral("deployManual"));
    server.provider = json.text(QStringLiteral("provider"));
    server.hosting = json.text(QStringLiteral("hosting"));
    server.diskUsagePercent = json.integer(QStringLiteral("diskUsagePercent"));
    server.serverGroupId = json.integer(QStringLiteral("serverGroupId"));
    server.flagPathIcon = json.text(QStringLiteral("flagPathIcon"));
    // When optChild() yields nothing, the member keeps its default, the "no country" placeholder,
    // and reading goes on with the next key.
    if (const auto country = json.optChild(QStringLiteral("country"))) {
        // A wrong type inside the country throws out of this call and fails the whole server, not
        // just its country.
        server.country = ServerCountryModel::fromJson(*country);
    }
    server.isFavourite = json.flag(QStringLiteral("isFavourite"));
    return server;
}

OrderedJson ServerModel::toJson() const
{
    OrderedJson json = OrderedJson::object();
    // The country is written even when it is the placeholder, so a server without one is stored
    // with a country object whose id is 0.
    json.set(QStringLiteral("id"), id)
        .set(QStringLiteral("created"), created)
        .set(QStringLiteral("updated"), updated)
        .set(QStringLiteral("active"), active)
        .set(QStringLiteral("countryId"), countryId)
        .set(QStringLiteral("domain"), domain)
        .set(QStringLiteral("ip"), ip)
        .set(QStringLiteral("description"), description)
        .set(QStringLiteral("activeClients"), activeClients)
        .set(QStringLiteral("maxClients"), maxClients)
        .set(QStringLiteral("proto"), proto)
        .set(QStringLiteral("forFreeUse"), forFreeUse)
        .set(QStringLiteral("private"), isPrivate)
        .set(QStringLiteral("privateInUsage"), privateInUsage)
        .set(QStringLiteral("alive"), alive)
        .set(QStringLiteral("appState"), appState)
        .set(QStringLiteral("activeSessions"), activeSessions)
        .set(QStringLiteral("connectInfo"), connectInfo)
        .set(QStringLiteral("lastAliveDate"), lastAliveDate)
        .set(QStringLiteral("deployDate"), deployDate)
        .set(QStringLiteral("deploySucceeded"), deploySucceeded)
        .set(QStringLiteral("deployManual"), deployManual)
        .set(QStringLiteral("provider"), provider)
        .set(QStringLiteral("hosting"), hosting)
        .set(QStringLiteral("diskUsagePercent"), diskUsagePercent)
        .set(QStringLiteral("serverGroupId"), serverGroupId)
        .set(QStringLiteral("flagPathIcon"), flagPathIcon)
        .set(QStringLiteral("country"), country.toJson())
        .set(QStringLiteral("isFavourite"), isFavourite);
    return json;
}

}  // namespace tavix
