/*
 * Turns one received connection record into a history item. The status is worked out first from
 * the optional wire status and the active flag; the other fields are then set by hand because
 * several change name on the way.
 */
#include "data/src/repositories/mapper/connection_history_data_mapper.h"

namespace tavix {

namespace {

ConnectionHistoryStatus statusOf(const ConnectionHistoryData& data)
{
    if (!data.status) {
        return data.isActive ? ConnectionHistoryStatus::active : ConnectionHistoryStatus::success;
    }
    switch (*data.status) {
    case ConnectionHistoryStatusData::active:
        return ConnectionHistoryStatus::active;
    case ConnectionHistoryStatusData::success:
        return ConnectionHistoryStatus::success;
    case ConnectionHistoryStatusData::failed:
        return ConnectionHistoryStatus::problem;
    case ConnectionHistoryStatusData::pending:
        return ConnectionHistoryStatus::pending;
    // Shares the fallback below, which also catches a number outside the listed cases.
    case ConnectionHistoryStatusData::unknown:
        break;
    }
    return ConnectionHistoryStatus::unknown;
}

}  // namespace

ConnectionHistoryModel ConnectionHistoryDataMapper::toModel(const ConnectionHistoryData& data)
{
    ConnectionHistoryModel item;
    // Each item gets id 0, so the id cannot tell two items apart.
    item.id = 0;
    item.status = statusOf(data);
    item.isActive = data.isActive;
    // "de" gives "DE", while "Germany" gives an empty code and appears only as the country name.
    item.countryCode = data.serverCountry.size() == 2 ? data.serverCountry.toUpper() : QString();
    item.countryName = data.serverCountry;
    item.ip = data.userIp;
    item.startedAt = data.date;
    item.durationSeconds = data.durationSeconds;
    item.protocol = data.message;
    item.deviceName = data.platform;
    return item;
}

}  // namespace tavix
