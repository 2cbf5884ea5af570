#pragma once

#include <QString>

#include <optional>

namespace tavix {

enum class Flavor { develop, production };

QString flavorName(Flavor flavor);
std::optional<Flavor> flavorFromName(const QString& name);

// The build's flavor, resolved from its name (a build setting) at each use.
// A name that is no member fails (throws std::logic_error) at the first use.
Flavor kAppFlavor();
QString kAppFlavorName();

}  // namespace tavix
