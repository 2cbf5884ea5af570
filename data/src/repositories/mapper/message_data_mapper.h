#pragma once

#include "data/src/repositories/mapper/field_copy.h"
#include "data/src/repositories/model/message_data.h"
#include "domain/src/entity/message_model.h"

namespace tavix {

class MessageDataMapper {
public:
    // Every field to the entity field of the same name.
    static MessageModel toModel(const MessageData& data) { return FieldCopy::byName<MessageModel>(data); }
};

}  // namespace tavix
