#pragma once

#include "shared/constants/flavor.h"

#include <QString>

namespace tavix {

// The service's API bases (build settings): production and develop, which differ in host only.
// A deployment may point the production base elsewhere at run time with TAVIX_API_BASE (an https
// URL; any other value is ignored).
class ApiBases {
public:
    static QString production();
    static QString develop();
    static QString of(Flavor flavor);
    // The base of the build's flavor.
    static QString ofFlavor();
    // The base a TAVIX_API_BASE value gives: "" unless it is an https URL with a host.
    static QString fromSetting(const QString& value);
};

}  // namespace tavix
