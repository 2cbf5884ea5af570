/*
 * Hands the server to JsonModel, which also reads and writes the nested country.
 */
#include "data/src/repositories/model/server_data.h"

namespace tavix {

ServerData ServerData::fromJson(const JsonReader& json)
{
    return JsonModel::read<ServerData>(json);
}

OrderedJson ServerData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
