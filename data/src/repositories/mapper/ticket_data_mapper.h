#pragma once

#include "data/src/repositories/mapper/field_copy.h"
#include "data/src/repositories/model/ticket_data.h"
#include "domain/src/entity/ticket_model.h"

namespace tavix {

class TicketDataMapper {
public:
    // Every field to the entity field of the same name.
    static TicketModel toModel(const TicketData& data) { return FieldCopy::byName<TicketModel>(data); }
};

}  // namespace tavix
