#pragma once

#include "shared/constants/flavor.h"

#include <QString>

#include <functional>
#include <memory>

namespace tavix {

class ApiFailoverService;
class DevConfig;

// Resolves asset paths served by the backend against the API base in force.
class BackendAssetService {
public:
    using BaseSource = std::function<QString()>;

    // The developer base in the develop flavour or with an accepted override, else the failover's.
    static BaseSource apiBase(std::shared_ptr<DevConfig> devConfig, std::shared_ptr<ApiFailoverService> failover,
                              Flavor flavor = kAppFlavor());

    explicit BackendAssetService(BaseSource base);

    // The absolute address, or "" for an absolute address that is not https.
    QString resolve(const QString& path) const;

private:
    BaseSource m_base;
};

}  // namespace tavix
