/*
 * Holds a country as plain values and ties each member to its JSON key in one table. fromJson and
 * toJson both walk that table, so a key changed there changes reading and writing together. A
 * ServerData holds one of these by value under `_country`, where a bad member is reported with a
 * dotted path such as `_country.iso_name`.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// One country as the service sends it, inside a server and in the country list.
struct CountryData {
    // 0 also stands for an id that was not sent; the two cannot be told apart here.
    qint64 id = 0;
    QString created;
    QString updated;
    QString isoName;
    QString name;
    QString nameEN;
    QString nameRU;
    QString isoName3;
    bool withVpn = false;

    static CountryData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const CountryData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "CountryData";
    static constexpr auto fields()
    {
        using T = CountryData;
        // A member added to the struct but not to this table still counts in ==, yet is neither
        // read nor written.
        return std::tuple{jsonField("_id", "id", &T::id),
                          jsonField("_created", "created", &T::created),
                          jsonField("_updated", "updated", &T::updated),
                          jsonField("iso_name", "isoName", &T::isoName),
                          jsonField("name", "name", &T::name),
                          jsonField("name_en", "nameEN", &T::nameEN),
                          jsonField("name_ru", "nameRU", &T::nameRU),
                          jsonField("iso_name_3", "isoName3", &T::isoName3),
                          jsonField("with_vpn", "withVpn", &T::withVpn)};
    }
};

}  // namespace tavix
