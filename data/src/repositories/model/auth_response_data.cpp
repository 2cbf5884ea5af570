/*
 * Passes reading and writing of the sign-in reply to JsonModel, using the header's field table.
 */
#include "data/src/repositories/model/auth_response_data.h"

namespace tavix {

AuthResponseData AuthResponseData::fromJson(const JsonReader& json)
{
    return JsonModel::read<AuthResponseData>(json);
}

OrderedJson AuthResponseData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
