#pragma once

#include "shared/constants/flavor.h"

#include <QString>

namespace tavix {

// The service's API bases (build settings): production and develop, which differ in host only.
class ApiBases {
public:
    static QString production();
    static QString develop();
    static QString of(Flavor flavor);
    // The base of the build's flavor.
    static QString ofFlavor();
};

}  // namespace tavix
