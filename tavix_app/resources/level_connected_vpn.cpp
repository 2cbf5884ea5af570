/*
 * Gives a latency class its text form, such as LevelConnectedVpn.low for low.
 */
#include "tavix_app/resources/level_connected_vpn.h"

#include "tavix_app/resources/enum_text.h"

namespace tavix::LevelConnectedVpn {

QString toString(Value level)
{
    return enumText(level);
}

}  // namespace tavix::LevelConnectedVpn
