/*
 * Copies the application description into its wire form, matching enumerations by the text of
 * their names, so the two sides may differ in order and numbering.
 */
#include "data/src/repositories/mapper/client_log_app_info_data_mapper.h"

#include <stdexcept>

namespace tavix {

namespace {

template <NamedEnum To, NamedEnum From>
To byName(From value)
{
    const auto mapped = enumFromName<To>(enumName(value));
    // A domain value without a wire namesake makes the whole conversion throw, so a new name must
    // be added on both sides.
    if (!mapped) {
        throw std::invalid_argument("No wire value named " + enumName(value).toStdString());
    }
    return *mapped;
}

}  // namespace

ClientLogAppData ClientLogAppInfoDataMapper::toData(const ClientLogAppInfo& info)
{
    ClientLogAppData data;
    data.platform = byName<ClientLogPlatformData>(info.platform);
    data.build = info.build;
    data.version = info.version;
    data.os = info.os;
    data.model = info.model;
    data.locale = info.locale;
    if (info.network) {
        data.network = byName<ClientLogNetworkData>(*info.network);
    }
    return data;
}

}  // namespace tavix
