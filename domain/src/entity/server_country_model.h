#pragma once

#include "domain/src/entity/value_type.h"
#include "shared/json/json_reader.h"
#include "shared/json/json_writer.h"

#include <QMap>
#include <QString>

namespace tavix {

// One country of the service. Built without arguments it is the "no country" placeholder.
struct ServerCountryModel {
    qint64 id = 0;
    QMap<QString, QString> names;  // display names by upper-case language code
    QString name;
    QString created;
    QString updated;
    QString isoName;
    QString isoName3;
    bool withVpn = false;
    QString flagPathIcon;

    // Storage form; keys are the field names. fromJson throws JsonFormatError on a wrong type.
    static ServerCountryModel fromJson(const JsonReader& json);
    OrderedJson toJson() const;

    bool operator==(const ServerCountryModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "ServerCountryModel";
    static constexpr auto fields()
    {
        using T = ServerCountryModel;
        return std::tuple{field("id", &T::id),           field("names", &T::names),
                          field("name", &T::name),       field("created", &T::created),
                          field("updated", &T::updated), field("isoName", &T::isoName),
                          field("isoName3", &T::isoName3), field("withVpn", &T::withVpn),
                          field("flagPathIcon", &T::flagPathIcon)};
    }
};

}  // namespace tavix
