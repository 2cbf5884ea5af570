/*
 * Turns asset paths into addresses against whichever API base is in force at the moment of the
 * call. The base comes from a callable asked on each relative path, so a switch of base takes
 * effect at the next lookup.
 */
#include "tavix_app/app/logic/backend_asset_service.h"

#include "data/src/dev/dev_config.h"
#include "data/src/endpoints/api_failover_service.h"

#include <QUrl>

namespace tavix {

BackendAssetService::BaseSource BackendAssetService::apiBase(std::shared_ptr<DevConfig> devConfig,
                                                             std::shared_ptr<ApiFailoverService> failover,
                                                             Flavor flavor)
{
    // The callable shares ownership of both sources, so it stays valid however long it is kept.
    return [devConfig = std::move(devConfig), failover = std::move(failover), flavor]() {
        if (flavor != Flavor::production || devConfig->hasBaseUrlOverride()) {
            return devConfig->effectiveBaseUrl();
        }
        return failover->current();
    };
}

BackendAssetService::BackendAssetService(BaseSource base) : m_base(std::move(base)) {}

QString BackendAssetService::resolve(const QString& path) const
{
    const QUrl reference(path);
    if (!reference.scheme().isEmpty()) {
        // Images are fetched without asking: nothing but https.
        return reference.scheme() == QLatin1String("https") ? reference.toString() : QString();
    }
    // The origin only: an API base ending in "/api" gives no path.
    QUrl origin(m_base());
    // With the base path "/api", the reference "img/a.png" would otherwise depend on a trailing
    // slash; from the root it gives "/img/a.png".
    origin.setPath(QStringLiteral("/"));
    origin.setQuery(QString());
    origin.setFragment(QString());
    origin.setUserInfo(QString());
    return origin.resolved(reference).toString();
}

}  // namespace tavix
