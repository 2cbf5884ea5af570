/*
 * Desktop radii of the server list, kept at the base's 14 and 8.
 */
#pragma once

#include "tavix_app/resources/servers_list_constants.h"

namespace tavix {

class DesktopServersListConstants final : public ServersListConstants {};

}  // namespace tavix
