/*
 * Converts a country to and from its stored JSON form. fromJson() and toJson() use the same keys,
 * so a key changed in one must change in the other or stored data is no longer read back.
 */
#include "domain/src/entity/server_country_model.h"

namespace tavix {

ServerCountryModel ServerCountryModel::fromJson(const JsonReader& json)
{
    // Filled as a local, so an exception on a wrong type leaves the caller with no half-read
    // country.
    ServerCountryModel country;
    country.id = json.integer(QStringLiteral("id"));
    const JsonReader names = json.child(QStringLiteral("names"));
    for (auto it = names.object().begin(); it != names.object().end(); ++it) {
        // The path goes along with the value: for the key "EN", asText() receives "names.EN".
        country.names.insert(it.key(), JsonReader::asText(it.value(), QStringLiteral("names.") + it.key()));
    }
    country.name = json.text(QStringLiteral("name"));
    country.created = json.text(QStringLiteral("created"));
    country.updated = json.text(QStringLiteral("updated"));
    country.isoName = json.text(QStringLiteral("isoName"));
    country.isoName3 = json.text(QStringLiteral("isoName3"));
    country.withVpn = json.flag(QStringLiteral("withVpn"));
    country.flagPathIcon = json.text(QStringLiteral("flagPathIcon"));
    return country;
}

OrderedJson ServerCountryModel::toJson() const
{
    OrderedJson namesJson = OrderedJson::object();
    // QMap iterates in ascending key order, so "EN" is written before "RU" whatever the order of
    // insertion.
    for (auto it = names.begin(); it != names.end(); ++it) {
        namesJson.set(it.key(), it.value());
    }
    OrderedJson json = OrderedJson::object();
    json.set(QStringLiteral("id"), id)
        .set(QStringLiteral("names"), std::move(namesJson))
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("created"), created)
        .set(QStringLiteral("updated"), updated)
        .set(QStringLiteral("isoName"), isoName)
        .set(QStringLiteral("isoName3"), isoName3)
        .set(QStringLiteral("withVpn"), withVpn)
        .set(QStringLiteral("flagPathIcon"), flagPathIcon);
    return json;
}

}  // namespace tavix
