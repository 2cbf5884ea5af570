#pragma once

#include <exception>

namespace tavix {

// Whether the daemon service check failed because the device refused the permission.
class VpnPermissionErrorClassifier {
public:
    static bool isExpectedDeviceError(std::exception_ptr error);

    VpnPermissionErrorClassifier() = delete;
};

}  // namespace tavix
