/*
 * Converts a server by copying same-named fields, then fills the flag and the nested country,
 * which needs its own mapper.
 */
#include "data/src/repositories/mapper/server_data_mapper.h"

#include "data/src/repositories/mapper/country_data_mapper.h"
#include "data/src/repositories/mapper/field_copy.h"

namespace tavix {

ServerModel ServerDataMapper::toModel(const ServerData& data)
{
    ServerModel server = FieldCopy::byName<ServerModel>(data);
    server.flagPathIcon = data.country.isoName;
    server.country = CountryDataMapper::toModel(data.country);
    return server;
}

}  // namespace tavix
