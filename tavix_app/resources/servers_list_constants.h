#pragma once

namespace tavix {

// Corner radii of the server list's tab bar.
class ServersListConstants {
public:
    virtual ~ServersListConstants() = default;
    double tabBarRadius = 14;
    double tabRadius = 8;
};

}  // namespace tavix
