/*
 * Describes one VPN server together with its country as a self-contained value. The country is a
 * member and not a pointer, so copying a server copies its country too, and changing the copy
 * leaves the source as it was. fromJson() and toJson() convert between the value and its stored
 * form, and toString() gives a text form through describe(). A new member takes part in operator==
 * by itself, but must be added by hand to fromJson(), toJson() and fields().
 */
#pragma once

#include "domain/src/entity/server_country_model.h"
#include "domain/src/entity/value_type.h"
#include "shared/json/json_reader.h"
#include "shared/json/json_writer.h"

#include <QString>

namespace tavix {

// One VPN server of the service. Built without arguments it is the "no server" placeholder;
// id -1 stands for the automatic choice. A copy with a field changed is an ordinary copy.
struct ServerModel {
    // Two values are special, 0 in the placeholder and -1 for the automatic choice, so a test such
    // as id > 0 excludes both.
    qint64 id = 0;
    QString created;
    QString updated;
    bool active = false;
    // Held beside country.id; nothing here checks that the two agree, so update both when the
    // country changes.
    qint64 countryId = 0;
    QString domain;
    QString ip;
    QString description;
    qint64 activeClients = 0;
    // 0 by default, so a load figure such as activeClients / maxClients needs a check for 0 first.
    qint64 maxClients = 0;
    qint64 proto = 0;
    bool forFreeUse = false;
    bool isPrivate = false;  // "private"
    bool privateInUsage = false;
    bool alive = false;
    bool appState = false;
    qint64 activeSessions = 0;
    QString connectInfo;
    QString lastAliveDate;
    QString deployDate;
    bool deploySucceeded = false;
    bool deployManual = false;
    QString provider;
    QString hosting;
    qint64 diskUsagePercent = 0;
    qint64 serverGroupId = 0;
    // Separate from country.flagPathIcon; both are stored, and neither falls back to the other
    // here.
    QString flagPathIcon;
    ServerCountryModel country;
    bool isFavourite = false;

    // Storage form of the last selected and last connected servers; keys are the field names.
    // fromJson throws JsonFormatError when a member has the wrong type.
    static ServerModel fromJson(const JsonReader& json);
    OrderedJson toJson() const;

    // Compares every member, counters such as activeClients included, so two readings of one
    // server can be unequal; compare id to ask whether it is the same server.
    bool operator==(const ServerModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "ServerModel";
    static constexpr auto fields()
    {
        using T = ServerModel;
        // isPrivate is listed as "private", the same name it has in the stored form.
        return std::tuple{field("id", &T::id),
                          field("created", &T::created),
                          field("updated", &T::updated),
                          field("active", &T::active),
                          field("countryId", &T::countryId),
                          field("domain", &T::domain),
                          field("ip", &T::ip),
                          field("description", &T::description),
                          field("activeClients", &T::activeClients),
                          field("maxClients", &T::maxClients),
                          field("proto", &T::proto),
                          field("forFreeUse", &T::forFreeUse),
                          field("private", &T::isPrivate),
                          field("privateInUsage", &T::privateInUsage),
                          field("alive", &T::alive),
                          field("appState", &T::appState),
                          field("activeSessions", &T::activeSessions),
                          field("connectInfo", &T::connectInfo),
                          field("lastAliveDate", &T::lastAliveDate),
                          field("deployDate", &T::deployDate),
                          field("deploySucceeded", &T::deploySucceeded),
                          field("deployManual", &T::deployManual),
                          field("provider", &T::provider),
                          field("hosting", &T::hosting),
                          field("diskUsagePercent", &T::diskUsagePercent),
                          field("serverGroupId", &T::serverGroupId),
                          field("flagPathIcon", &T::flagPathIcon),
                          field("country", &T::country),
                          field("isFavourite", &T::isFavourite)};
    }
};

}  // namespace tavix
