/*
 * Instantiates the table-driven reader and writer for a device session; no value is converted by
 * hand.
 */
#include "data/src/repositories/model/device_session_data.h"

namespace tavix {

DeviceSessionData DeviceSessionData::fromJson(const JsonReader& json)
{
    return JsonModel::read<DeviceSessionData>(json);
}

OrderedJson DeviceSessionData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
