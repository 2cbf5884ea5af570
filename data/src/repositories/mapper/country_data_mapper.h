#pragma once

#include "data/src/repositories/model/country_data.h"
#include "domain/src/entity/server_country_model.h"

namespace tavix {

class CountryDataMapper {
public:
    // Names "EN" and "RU" fall back to `name` only when empty (blanks count as a name); the flag
    // is the ISO name.
    static ServerCountryModel toModel(const CountryData& data);
};

}  // namespace tavix
