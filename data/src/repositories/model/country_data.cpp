/*
 * Both conversions hand over to JsonModel, which walks the struct's own field table.
 */
#include "data/src/repositories/model/country_data.h"

namespace tavix {

CountryData CountryData::fromJson(const JsonReader& json)
{
    return JsonModel::read<CountryData>(json);
}

OrderedJson CountryData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
