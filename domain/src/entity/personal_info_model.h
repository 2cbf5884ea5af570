/*
 * Value type for what the service sees of the caller, such as address, place and provider. Nothing
 * is computed here; the texts and numbers are held as given.
 */
#pragma once

#include "domain/src/entity/value_type.h"

#include <QString>

namespace tavix {

// As the service reports it, so the user can check the tunnel from the outside view.
struct PersonalInfoModel {
    QString status;
    QString browser;
    QString city;
    QString country;
    QString countryCode;
    QString countryCode3;
    // Independent of the three country texts; nothing here keeps the four in agreement.
    qint64 countryId = 0;
    QString ip;
    // 0.0 is also a valid coordinate, so a default pair cannot be told from a real position at
    // latitude 0, longitude 0. operator== compares the doubles exactly.
    double latitude = 0.0;
    double longitude = 0.0;
    QString platform;
    QString provider;

    bool operator==(const PersonalInfoModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "PersonalInfoModel";
    static constexpr auto fields()
    {
        using T = PersonalInfoModel;
        return std::tuple{field("status", &T::status),
                          field("browser", &T::browser),
                          field("city", &T::city),
                          field("country", &T::country),
                          field("countryCode", &T::countryCode),
                          field("countryCode3", &T::countryCode3),
                          field("countryId", &T::countryId),
                          field("ip", &T::ip),
                          field("latitude", &T::latitude),
                          field("longitude", &T::longitude),
                          field("platform", &T::platform),
                          field("provider", &T::provider)};
    }
};

}  // namespace tavix
