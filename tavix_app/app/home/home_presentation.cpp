/*
 * Turns store values into what the home page displays: location, status, quota share and server
 * card. The functions keep no state and depend on their arguments alone, so the caller has to run
 * them again whenever an input changes. Country names all pass through localizedName, and
 * isOwnAddress judges the Location that parseCurrentIp produced from the same inputs, so the
 * conditions of these two have to be changed together.
 */
#include "tavix_app/app/home/home_presentation.h"

#include <algorithm>

namespace tavix {

QString HomePresentation::localizedName(const ServerCountryModel& country, const QString& language)
{
    // The key has to match exactly, including case. An entry that exists is returned as it is,
    // even when its text is empty.
    const auto found = country.names.constFind(language);
    return found != country.names.cend() ? *found : country.name;
}

QString HomePresentation::searchCurrentCountry(const QString& code, const QList<ServerCountryModel>& countries,
                                               const QString& language, const QString& fallback)
{
    const QString wanted = code.toUpper();
    // Both sides are upper-cased, so "de" finds "DE". The first match wins if a code occurs twice.
    const auto found = std::find_if(countries.cbegin(), countries.cend(),
                                    [&](const ServerCountryModel& c) { return c.isoName.toUpper() == wanted; });
    // A miss continues with a default country, so it passes through the same empty-name test as a
    // match.
    const ServerCountryModel country = found != countries.cend() ? *found : ServerCountryModel{};
    const QString name = localizedName(country, language);
    return name.isEmpty() ? fallback : name;
}

HomePresentation::Location HomePresentation::parseCurrentIp(const LocationInputs& in)
{
    // The separate flag counts too, so the VPN's location stays on screen during a disconnect
    // whatever the state says.
    const bool vpnShown = in.state == VPNStatus::connected || in.state == VPNStatus::connecting
                          || in.state == VPNStatus::disconnecting || in.isDisconnecting;
    // Both values are required: while connecting with no address yet, the user's own location
    // stays visible instead of a half-filled one.
    if (vpnShown && !in.vpnCountryCode.isEmpty() && !in.vpnIp.isEmpty()) {
        return {in.vpnCountryCode, in.vpnIp, searchCurrentCountry(in.vpnCountryCode, in.vpnCountries, in.language)};
    }
    const PersonalInfoModel own = in.personalInfo.value_or(PersonalInfoModel{});
    return {own.countryCode, own.ip, searchCurrentCountry(own.countryCode, in.allCountries, in.language, own.country)};
}

bool HomePresentation::isOwnAddress(const LocationInputs& in, const Location& shown)
{
    // Connecting counts only while the VPN address is empty, which is when parseCurrentIp still
    // falls back to the own one.
    const bool ownState = in.state == VPNStatus::disconnected
                          || (in.state == VPNStatus::connecting && in.vpnIp.isEmpty());
    return ownState && !in.isDisconnecting && !shown.ip.isEmpty();
}

HomePresentation::Status HomePresentation::status(VPNStatus state)
{
    static const QColor red(0xFFFF0000);
    static const QColor yellow(0xFFFFF600);
    static const QColor green(0xFF14AE5C);
    switch (state) {
    case VPNStatus::connecting: return {QStringLiteral("pendingStateTitle"), yellow};
    case VPNStatus::connected: return {QStringLiteral("activeStateTitle"), green};
    case VPNStatus::disconnecting: return {QStringLiteral("disconnectingStateTitle"), yellow};
    // Both share the return after the switch. Without a default label the compiler can warn when a
    // new state is not handled.
    case VPNStatus::disconnected:
    case VPNStatus::error: break;
    }
    return {QStringLiteral("deactivatedStateTitle"), red};
}

double HomePresentation::trafficFraction(qint64 limitBytes, qint64 usedBytes)
{
    // A zero or negative limit shows an empty bar and avoids the division.
    if (limitBytes < 1) {
        return 0.0;
    }
    // 50 of 200 bytes gives 0.25, and 300 of 200 is cut to 1. The casts prevent an integer
    // division.
    return std::clamp(double(usedBytes) / double(limitBytes), 0.0, 1.0);
}

HomePresentation::Card HomePresentation::card(const ServerModel& selected, bool isAutoServerSelected, VPNStatus state,
                                              const ServerCountryModel& autoCountry, const QString& language,
                                              const QString& autoTitle)
{
    if (!isAutoServerSelected) {
        return {selected.country.isoName, false, localizedName(selected.country, language)};
    }
    const QString autoName = localizedName(autoCountry, language);
    const bool known = state == VPNStatus::connected && !autoName.isEmpty();
    if (!known) {
        return {QString(), true, autoTitle};
    }
    // With "Auto" as the title and Germany as the country, this reads "Auto · Germany".
    return {autoCountry.isoName, false, autoTitle + QStringLiteral(" · ") + autoName};
}

}  // namespace tavix
