#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QString>

namespace tavix {

// What the service sees of the client's connection ("/user/info"). Three numbers are read
// leniently: they never fail the reply.
struct PersonalInfoData {
    QString status;
    QString browser;
    QString city;
    QString country;
    QString countryCode;
    QString countryCode3;
    qint64 countryId = 0;
    QString ip;
    double latitude = 0.0;
    double longitude = 0.0;
    QString platform;
    QString provider;

    // A number truncated toward zero; a text as an integer literal, else as a decimal number
    // truncated; anything else, or a value outside the 64-bit range, 0.
    static qint64 _intFromJson(const QJsonValue& value);
    // A number; a text read as a decimal number; anything else 0.
    static double _doubleFromJson(const QJsonValue& value);

    static PersonalInfoData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const PersonalInfoData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "PersonalInfoData";
    static constexpr auto fields()
    {
        using T = PersonalInfoData;
        return std::tuple{jsonField("_status", "status", &T::status),
                          jsonField("browser", "browser", &T::browser),
                          jsonField("city", "city", &T::city),
                          jsonField("country", "country", &T::country),
                          jsonField("country_code", "countryCode", &T::countryCode),
                          jsonField("country_code_3", "countryCode3", &T::countryCode3),
                          jsonField("country_id", "countryId", &T::countryId).withReader(&T::_intFromJson),
                          jsonField("ip", "ip", &T::ip),
                          jsonField("latitude", "latitude", &T::latitude).withReader(&T::_doubleFromJson),
                          jsonField("longitude", "longitude", &T::longitude).withReader(&T::_doubleFromJson),
                          jsonField("platform", "platform", &T::platform),
                          jsonField("provider", "provider", &T::provider)};
    }
};

}  // namespace tavix
