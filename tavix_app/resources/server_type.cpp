/*
 * Gives an access class its text form, such as ServerType.vip for vip.
 */
#include "tavix_app/resources/server_type.h"

#include "tavix_app/resources/enum_text.h"

namespace tavix::ServerType {

QString toString(Value type)
{
    return enumText(type);
}

}  // namespace tavix::ServerType
