/*
 * Converts the speed-test reply from and to JSON through the shared JsonModel templates.
 */
#include "data/src/repositories/model/speedtest_data.h"

namespace tavix {

SpeedtestData SpeedtestData::fromJson(const JsonReader& json)
{
    return JsonModel::read<SpeedtestData>(json);
}

OrderedJson SpeedtestData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
