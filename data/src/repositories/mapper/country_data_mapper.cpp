/*
 * Converts a country by copying same-named fields, then sets the two language names and the flag,
 * replacing whatever the copy put there for them.
 */
#include "data/src/repositories/mapper/country_data_mapper.h"

#include "data/src/repositories/mapper/field_copy.h"

namespace tavix {

ServerCountryModel CountryDataMapper::toModel(const CountryData& data)
{
    ServerCountryModel country = FieldCopy::byName<ServerCountryModel>(data);
    country.names.insert(QStringLiteral("EN"), data.nameEN.isEmpty() ? data.name : data.nameEN);
    country.names.insert(QStringLiteral("RU"), data.nameRU.isEmpty() ? data.name : data.nameRU);
    country.flagPathIcon = data.isoName;
    return country;
}

}  // namespace tavix
