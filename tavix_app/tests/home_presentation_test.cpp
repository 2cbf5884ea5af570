/*
 * Feeds tables of states and data to the static functions of HomePresentation and compares what
 * they return, with no store, service or QML involved. The location tests chain two calls:
 * parseCurrentIp picks the address to show, and isOwnAddress then judges that result against the
 * same inputs. The helpers country and inputs build the models, so a row spells out only what it
 * varies.
 */
#include "tavix_app/app/home/home_presentation.h"

#include <gtest/gtest.h>

namespace {

using tavix::HomePresentation;
using tavix::PersonalInfoModel;
using tavix::ServerCountryModel;
using tavix::VPNStatus;

ServerCountryModel country(const QString& iso, const QString& name, QMap<QString, QString> names = {})
{
    ServerCountryModel c;
    c.isoName = iso;
    c.name = name;
    c.names = std::move(names);
    return c;
}

HomePresentation::LocationInputs inputs(VPNStatus state, const QString& vpnCode, const QString& vpnIp,
                                        bool isDisconnecting = false)
{
    HomePresentation::LocationInputs in;
    in.state = state;
    in.vpnCountryCode = vpnCode;
    in.vpnIp = vpnIp;
    in.isDisconnecting = isDisconnecting;
    PersonalInfoModel own;
    // The own code is lower case while allCountries holds RU, and the own name differs from the
    // listed one. A result of Russia therefore proves a case-insensitive match in the list, not a
    // copy of the name given here.
    own.countryCode = QStringLiteral("ru");
    own.ip = QStringLiteral("5.5.5.5");
    own.country = QStringLiteral("Russia (own)");
    in.personalInfo = own;
    // Germany has a different name in each list, so the expected Германия shows that the VPN
    // address takes its name from vpnCountries, in the chosen language, and not from allCountries.
    in.vpnCountries = {country("DE", "Germany", {{"RU", "Германия"}})};
    in.allCountries = {country("RU", "Russia"), country("DE", "Germany all")};
    in.language = QStringLiteral("RU");
    return in;
}

TEST(HomeLocation, shownAddressAndOwnFlagByState)
{
    struct Case {
        const char* name;
        HomePresentation::LocationInputs in;
        HomePresentation::Location shown;
        bool own;
    };
    const HomePresentation::Location own{"ru", "5.5.5.5", "Russia"};
    const HomePresentation::Location vpn{"DE", "9.9.9.9", "Германия"};
    // Showing the own address and counting as own are separate answers. With error, or while a
    // disconnect is in progress with the VPN values cleared, the own address is shown but
    // isOwnAddress is false. While connecting without a VPN address it is true.
    const Case cases[] = {
        {"disconnected", inputs(VPNStatus::disconnected, "", ""), own, true},
        {"connectingBeforeTheAddress", inputs(VPNStatus::connecting, "DE", ""), own, true},
        {"connectingWithTheAddress", inputs(VPNStatus::connecting, "DE", "9.9.9.9"), vpn, false},
        {"connected", inputs(VPNStatus::connected, "DE", "9.9.9.9"), vpn, false},
        {"disconnecting", inputs(VPNStatus::disconnecting, "DE", "9.9.9.9"), vpn, false},
        // The store shows disconnected already, but has not cleared the connection yet.
        {"disconnectInProgress", inputs(VPNStatus::disconnected, "DE", "9.9.9.9", true), vpn, false},
        {"disconnectInProgressCleared", inputs(VPNStatus::disconnected, "", "", true), own, false},
        {"stateDisconnectedWithStaleVpnValues", inputs(VPNStatus::disconnected, "DE", "9.9.9.9"), own, true},
        {"error", inputs(VPNStatus::error, "", ""), own, false},
    };
    for (const Case& c : cases) {
        const auto shown = HomePresentation::parseCurrentIp(c.in);
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(HomePresentation::isOwnAddress(c.in, shown), c.own) << c.name;
    }
}

TEST(HomeLocation, noPersonalInfoShowsNothing)
{
    auto in = inputs(VPNStatus::disconnected, "", "");
    // Disconnected is a state in which the own address counts as own, yet without personal info
    // the location stays empty and isOwnAddress must be false.
    in.personalInfo.reset();
    const auto shown = HomePresentation::parseCurrentIp(in);
    EXPECT_EQ(shown, HomePresentation::Location{});
    EXPECT_FALSE(HomePresentation::isOwnAddress(in, shown));
}

TEST(HomeLocation, countryNameLookup)
{
    // The order matters: de stands before DE, so a search that took the last match would return
    // Second for the first case. FR is in the list with an empty name, which tests the fallback
    // for a country that is found.
    const QList<ServerCountryModel> list{country("de", "Germany", {{"EN", "Germany EN"}}), country("FR", ""),
                                         country("DE", "Second")};
    struct Case {
        QString code;
        QString language;
        QString fallback;
        QString expected;
    };
    const Case cases[] = {
        {"DE", "EN", "", "Germany EN"},    // case-insensitive, the first match, localized
        {"De", "RU", "", "Germany"},       // no entry for the language: its name
        {"FR", "RU", "France", "France"},  // empty name: the fallback
        {"IT", "RU", "Italy", "Italy"},    // not in the list
        {"", "RU", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HomePresentation::searchCurrentCountry(c.code, list, c.language, c.fallback), c.expected) << c.code.toStdString();
    }
}

TEST(HomeStatus, textAndColourPerState)
{
    struct Case {
        VPNStatus state;
        const char* key;
        QRgb colour;
    };
    // Colours are 0xAARRGGBB, the form QColor::rgba() returns, so the leading FF checks full
    // opacity too. Error expects the same title and colour as disconnected, while connecting and
    // disconnecting share only the colour.
    const Case cases[] = {{VPNStatus::disconnected, "deactivatedStateTitle", 0xFFFF0000},
                          {VPNStatus::connecting, "pendingStateTitle", 0xFFFFF600},
                          {VPNStatus::connected, "activeStateTitle", 0xFF14AE5C},
                          {VPNStatus::disconnecting, "disconnectingStateTitle", 0xFFFFF600},
                          {VPNStatus::error, "deactivatedStateTitle", 0xFFFF0000}};
    for (const Case& c : cases) {
        const auto status = HomePresentation::status(c.state);
        EXPECT_EQ(status.titleKey, QString::fromLatin1(c.key));
        EXPECT_EQ(status.color.rgba(), c.colour) << c.key;
    }
}

TEST(HomeTraffic, fillFraction)
{
    struct Case {
        qint64 limit;
        qint64 used;
        double fraction;
    };
    // A limit of zero or below gives 0.0 whatever was used. Otherwise the ratio is held between 0
    // and 1: 250 of 100 would be 2.5 and becomes 1.0, and -1 of 100 would be -0.01 and becomes
    // 0.0.
    const Case cases[] = {{0, 100, 0.0}, {-5, 1, 0.0}, {100, 50, 0.5}, {100, 250, 1.0}, {100, -1, 0.0}, {1, 1, 1.0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(HomePresentation::trafficFraction(c.limit, c.used), c.fraction) << c.limit << "/" << c.used;
    }
}

TEST(HomeCard, titleFlagAndGlobe)
{
    tavix::ServerModel chosen;
    chosen.id = 7;
    chosen.country = country("NL", "Netherlands", {{"RU", "Нидерланды"}});
    const auto autoCountry = country("FI", "Finland", {{"RU", "Финляндия"}});
    struct Case {
        const char* name;
        bool isAuto;
        VPNStatus state;
        ServerCountryModel autoCountry;
        HomePresentation::Card card;
    };
    // In automatic mode the chosen server, NL here, must not show through. The automatic country
    // appears only once connected and known: autoWhileConnecting passes Finland and still expects
    // the globe with the bare title, as does the empty country model.
    const Case cases[] = {
        {"chosenServer", false, VPNStatus::connected, autoCountry, {"NL", false, "Нидерланды"}},
        {"autoConnected", true, VPNStatus::connected, autoCountry, {"FI", false, "Auto · Финляндия"}},
        {"autoNotYetKnown", true, VPNStatus::connected, {}, {"", true, "Auto"}},
        {"autoWhileConnecting", true, VPNStatus::connecting, autoCountry, {"", true, "Auto"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HomePresentation::card(chosen, c.isAuto, c.state, c.autoCountry, "RU", "Auto"), c.card) << c.name;
    }
}

}  // namespace
