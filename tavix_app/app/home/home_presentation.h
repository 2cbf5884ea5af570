#pragma once

#include "domain/src/entity/personal_info_model.h"
#include "domain/src/entity/server_country_model.h"
#include "domain/src/entity/server_model.h"
#include "tavix_app/app/logic/vpn/vpn_status.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace tavix {

// What the home page shows, computed from the stores' values; the page only lays it out.
class HomePresentation {
public:
    struct Location {
        QString countryCode;
        QString ip;
        QString countryName;
        bool operator==(const Location&) const = default;
    };

    struct LocationInputs {
        VPNStatus state = VPNStatus::disconnected;
        bool isDisconnecting = false;
        QString vpnCountryCode;
        QString vpnIp;
        std::optional<PersonalInfoModel> personalInfo;
        QList<ServerCountryModel> vpnCountries;
        QList<ServerCountryModel> allCountries;
        QString language;  // upper-case code in use
    };

    struct Status {
        QString titleKey;  // localization key of the state's text
        QColor color;
        bool operator==(const Status&) const = default;
    };

    struct Card {
        QString flagCode;      // "" with the globe icon
        bool showsGlobe = false;
        QString title;
        bool operator==(const Card&) const = default;
    };

    // The name of a country code in a list: localized name, else its name, else the fallback.
    static QString searchCurrentCountry(const QString& code, const QList<ServerCountryModel>& countries,
                                        const QString& language, const QString& fallback = {});
    // A country's name in the language in use, else its own name.
    static QString localizedName(const ServerCountryModel& country, const QString& language);

    // The VPN's country and address while a connection holds both, else the own ones.
    static Location parseCurrentIp(const LocationInputs& in);
    // Whether the shown address is the user's own ("Your IP").
    static bool isOwnAddress(const LocationInputs& in, const Location& shown);

    static Status status(VPNStatus state);

    // The filled share of the quota bar.
    static double trafficFraction(qint64 limitBytes, qint64 usedBytes);

    // The server card's row; autoTitle is the localized label of the automatic choice.
    static Card card(const ServerModel& selected, bool isAutoServerSelected, VPNStatus state,
                     const ServerCountryModel& autoCountry, const QString& language, const QString& autoTitle);
};

}  // namespace tavix
