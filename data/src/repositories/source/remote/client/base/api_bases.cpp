/*
 * Chooses the API base for a flavor. Production takes the environment setting when fromSetting()
 * accepts it and the built-in base otherwise; develop does not consult the environment.
 */
#include "data/src/repositories/source/remote/client/base/api_bases.h"

#include "shared/constants/flavor.h"

#include <QUrl>

namespace tavix {

QString ApiBases::production()
{
    const QString deployed = fromSetting(qEnvironmentVariable("TAVIX_API_BASE"));
    return deployed.isEmpty() ? QStringLiteral(TAVIX_PROD_API_BASE) : deployed;
}

QString ApiBases::develop()
{
    return QStringLiteral(TAVIX_DEV_API_BASE);
}

QString ApiBases::of(Flavor flavor)
{
    return flavor == Flavor::production ? production() : develop();
}

QString ApiBases::ofFlavor()
{
    return of(kAppFlavor());
}

QString ApiBases::fromSetting(const QString& value)
{
    const QString trimmed = value.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    // A query or fragment is refused because paths are appended to the base and would end up
    // inside it.
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty() || url.hasQuery() || url.hasFragment()) {
        return {};
    }
    // Paths are joined onto the base: a trailing slash would double it.
    QString base = trimmed;
    // Removes every trailing slash, so a base ending in "/api//" ends in "/api".
    while (base.endsWith(u'/')) {
        base.chop(1);
    }
    return base;
}

}  // namespace tavix
