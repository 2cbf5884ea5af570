/*
 * Maps the two flavors to names and back, and resolves the build's own flavor through the same
 * lookup.
 */
#include "shared/constants/flavor.h"

#include <stdexcept>

namespace tavix {

QString flavorName(Flavor flavor)
{
    return flavor == Flavor::develop ? QStringLiteral("develop") : QStringLiteral("production");
}

std::optional<Flavor> flavorFromName(const QString& name)
{
    // Matching is exact and case-sensitive, so "Develop" ends in nullopt, which kAppFlavor() turns
    // into a logic_error.
    if (name == QLatin1String("develop")) {
        return Flavor::develop;
    }
    if (name == QLatin1String("production")) {
        return Flavor::production;
    }
    return std::nullopt;
}

QString kAppFlavorName()
{
    return QStringLiteral(TAVIX_FLAVOR_NAME);
}

Flavor kAppFlavor()
{
    const auto flavor = flavorFromName(kAppFlavorName());
    if (!flavor) {
        throw std::logic_error("Unknown build flavor: " + kAppFlavorName().toStdString());
    }
    return *flavor;
}

}  // namespace tavix
