/*
 * Message reading and writing go through JsonModel, so failures throw from there, not from here.
 */
#include "data/src/repositories/model/message_data.h"

namespace tavix {

MessageData MessageData::fromJson(const JsonReader& json)
{
    return JsonModel::read<MessageData>(json);
}

OrderedJson MessageData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
