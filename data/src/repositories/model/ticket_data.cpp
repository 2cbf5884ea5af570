/*
 * Converts a support ticket from and to JSON through the shared JsonModel templates.
 */
#include "data/src/repositories/model/ticket_data.h"

namespace tavix {

TicketData TicketData::fromJson(const JsonReader& json)
{
    return JsonModel::read<TicketData>(json);
}

OrderedJson TicketData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
