#pragma once

namespace tavix {

// Constants of the desktop home view; it has no phone counterpart.
class DesktopHomeViewConstats {
public:
    virtual ~DesktopHomeViewConstats() = default;
};

}  // namespace tavix
