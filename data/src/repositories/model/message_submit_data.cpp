/*
 * Delegates both conversions to JsonModel, which takes keys and members from the struct's table.
 */
#include "data/src/repositories/model/message_submit_data.h"

namespace tavix {

MessageSubmitData MessageSubmitData::fromJson(const JsonReader& json)
{
    return JsonModel::read<MessageSubmitData>(json);
}

OrderedJson MessageSubmitData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
