/*
 * Passes the invite record to JsonModel in both directions; the key table decides what is read.
 */
#include "data/src/repositories/model/invite_user_data.h"

namespace tavix {

InviteUserData InviteUserData::fromJson(const JsonReader& json)
{
    return JsonModel::read<InviteUserData>(json);
}

OrderedJson InviteUserData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
