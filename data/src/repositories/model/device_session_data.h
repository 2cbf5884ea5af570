/*
 * A flat value filled from the reply through its key table; one bad member, such as a text in
 * `is_current`, throws and no session is returned.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// One signed-in device.
struct DeviceSessionData {
    qint64 id = 0;
    QString browser;
    QString platform;
    QString deviceType;
    // Missing reads as false, so a list may hold no current session at all.
    bool isCurrent = false;
    // Kept as the text that was sent; nothing here parses it, so == compares spelling, not moments
    // in time.
    QString lastSeenAt;

    static DeviceSessionData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const DeviceSessionData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "DeviceSessionData";
    static constexpr auto fields()
    {
        using T = DeviceSessionData;
        return std::tuple{jsonField("_id", "id", &T::id),
                          jsonField("browser", "browser", &T::browser),
                          jsonField("platform", "platform", &T::platform),
                          jsonField("device_type", "deviceType", &T::deviceType),
                          jsonField("is_current", "isCurrent", &T::isCurrent),
                          jsonField("last_seen_at", "lastSeenAt", &T::lastSeenAt)};
    }
};

}  // namespace tavix
