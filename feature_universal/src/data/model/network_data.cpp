/*
 * Passes reading and writing of a network to JsonModel, naming no keys here.
 */
#include "feature_universal/src/data/model/network_data.h"

namespace tavix {

NetworkData NetworkData::fromJson(const JsonReader& json)
{
    return JsonModel::read<NetworkData>(json);
}

OrderedJson NetworkData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
