/*
 * Maps a server's flat members and its nested country through one key table. JsonModel reads
 * `_country` through CountryData's own table, so a wrong type inside it fails the whole server.
 * Members are not checked against each other: countryId and country.id come from separate keys and
 * may differ.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"
#include "data/src/repositories/model/country_data.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// One server as the service sends it.
struct ServerData {
    qint64 id = 0;
    QString created;
    QString updated;
    bool active = false;
    qint64 countryId = 0;
    QString domain;
    QString ip;
    // Its key is `desc`, not the member's name.
    QString description;
    // Held by value, so a reply without `_country` leaves a default country with id 0, and toJson
    // then writes a full object for it instead of null.
    CountryData country;
    qint64 activeClients = 0;
    // 0 when not sent, so a load computed as activeClients / maxClients needs a check for zero
    // first.
    qint64 maxClients = 0;
    qint64 proto = 0;
    qint64 bandwidthLimit = 0;
    bool forFreeUse = false;
    // `private` is a C++ keyword, hence the underscore; the JSON key and the name in the table
    // stay `private`.
    bool private_ = false;
    // Read from `is_favorite`, which is spelled differently from the member, so a text search for
    // one does not find the other.
    bool isFavourite = false;
    bool privateInUsage = false;
    // Not derived from `active` or `appState`: the three flags have their own keys, and each is
    // false when its key is missing.
    bool alive = false;
    bool appState = false;
    qint64 activeSessions = 0;
    QString connectInfo;
    // Stays text, as does deployDate; a caller that needs to order servers by time must parse it.
    QString lastAliveDate;
    QString deployDate;
    bool deploySucceeded = false;
    bool deployManual = false;
    QString provider;
    QString hosting;
    // A fraction is cut off, not rounded: 87.9 reads as 87.
    qint64 diskUsagePercent = 0;
    qint64 serverGroupId = 0;

    static ServerData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const ServerData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "ServerData";
    static constexpr auto fields()
    {
        using T = ServerData;
        // The member's type picks its reader at compile time: were `proto` made a QString, a reply
        // that sends it as a number would throw.
        return std::tuple{jsonField("_id", "id", &T::id),
                          jsonField("_created", "created", &T::created),
                          jsonField("_updated", "updated", &T::updated),
                          jsonField("active", "active", &T::active),
                          jsonField("country_id", "countryId", &T::countryId),
                          jsonField("domain", "domain", &T::domain),
                          jsonField("ip", "ip", &T::ip),
                          jsonField("desc", "description", &T::description),
                          jsonField("_country", "country", &T::country),
                          jsonField("active_clients", "activeClients", &T::activeClients),
                          jsonField("max_clients", "maxClients", &T::maxClients),
                          jsonField("proto", "proto", &T::proto),
                          jsonField("bandwidth_limit", "bandwidthLimit", &T::bandwidthLimit),
                          jsonField("for_free_use", "forFreeUse", &T::forFreeUse),
                          jsonField("private", "private", &T::private_),
                          jsonField("is_favorite", "isFavourite", &T::isFavourite),
                          jsonField("private_in_usage", "privateInUsage", &T::privateInUsage),
                          jsonField("alive", "alive", &T::alive),
                          jsonField("app_state", "appState", &T::appState),
                          jsonField("active_sessions", "activeSessions", &T::activeSessions),
                          jsonField("connect_info", "connectInfo", &T::connectInfo),
                          jsonField("last_alive_date", "lastAliveDate", &T::lastAliveDate),
                          jsonField("deploy_date", "deployDate", &T::deployDate),
                          jsonField("deploy_succeeded", "deploySucceeded", &T::deploySucceeded),
                          jsonField("deploy_manual", "deployManual", &T::deployManual),
                          jsonField("provider", "provider", &T::provider),
                          jsonField("hosting", "hosting", &T::hosting),
                          jsonField("disk_usage_percent", "diskUsagePercent", &T::diskUsagePercent),
                          jsonField("server_group_id", "serverGroupId", &T::serverGroupId)};
    }
};

}  // namespace tavix
