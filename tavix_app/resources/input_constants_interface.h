#pragma once

namespace tavix {

// Sizes of the text fields that differ by form factor.
class InputConstantsInterface {
public:
    virtual ~InputConstantsInterface() = default;
    double inputRadius = 10;
};

}  // namespace tavix
