#pragma once

#include "domain/src/entity/client_log_app_info.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavix {

class ConnectivityChecker;

// Describes the application for each client-log upload.
class ClientLogAppInfoService {
public:
    struct Platform {
        std::function<QString()> versionText;  // "1.5.1+151"
        std::function<std::optional<QString>()> osVersion;
        std::function<QString()> localeTag;  // "ru-RU"
    };

    // The platform of this process: the application version, the OS and its locale.
    static Platform systemPlatform();

    ClientLogAppInfoService(std::shared_ptr<ConnectivityChecker> connectivity, Platform platform = systemPlatform());

    // None when the build number is not a non-negative integer.
    QCoro::Task<std::optional<ClientLogAppInfo>> read();

private:
    std::shared_ptr<ConnectivityChecker> m_connectivity;
    Platform m_platform;
};

}  // namespace tavix
