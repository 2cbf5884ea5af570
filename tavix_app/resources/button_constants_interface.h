#pragma once

namespace tavix {

// Sizes of the buttons that differ by form factor.
class ButtonConstantsInterface {
public:
    virtual ~ButtonConstantsInterface() = default;
    double connectButtonRadius = 0;  // the connect button's round body
    double buttonHeight = 55;
    double buttonRadius = 10;
};

}  // namespace tavix
