#pragma once

#include "domain/src/entity/value_type.h"

#include <QString>

namespace tavix {

// One signed-in device of the account.
struct DeviceSessionModel {
    qint64 id = 0;
    QString browser;
    QString platform;
    QString deviceType;
    bool isCurrent = false;
    QString lastSeenAt;

    // The distinct non-blank texts of device type, platform and browser, joined by a blank.
    QString title() const;

    bool operator==(const DeviceSessionModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "DeviceSessionModel";
    static constexpr auto fields()
    {
        using T = DeviceSessionModel;
        return std::tuple{field("id", &T::id),           field("browser", &T::browser),
                          field("platform", &T::platform), field("deviceType", &T::deviceType),
                          field("isCurrent", &T::isCurrent), field("lastSeenAt", &T::lastSeenAt)};
    }
};

}  // namespace tavix
