/*
 * Plain value type that describes the running application, compared member by member and passed to
 * describe() for its text form.
 */
#pragma once

#include "domain/src/entity/client_log_enums.h"
#include "domain/src/entity/value_type.h"

#include <QString>

#include <optional>

namespace tavix {

// The description of the application that travels with every uploaded batch.
struct ClientLogAppInfo {
    // ClientLogPlatform has a single enumerator, so the default is also the one named value it can
    // take.
    ClientLogPlatform platform = ClientLogPlatform::windows;
    qint64 build = 0;
    std::optional<QString> version;
    std::optional<QString> os;
    std::optional<QString> model;
    std::optional<QString> locale;
    // Absent is not the same as ClientLogNetwork::none, which is a value of its own with the name
    // "none".
    std::optional<ClientLogNetwork> network;

    bool operator==(const ClientLogAppInfo&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "ClientLogAppInfo";
    static constexpr auto fields()
    {
        using T = ClientLogAppInfo;
        return std::tuple{field("platform", &T::platform), field("build", &T::build),   field("version", &T::version),
                          field("os", &T::os),             field("model", &T::model),   field("locale", &T::locale),
                          field("network", &T::network)};
    }
};

}  // namespace tavix
