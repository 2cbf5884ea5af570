#include "data/src/repositories/source/remote/client/base/api_bases.h"

#include "shared/constants/flavor.h"

namespace tavix {

QString ApiBases::production()
{
    return QStringLiteral(TAVIX_PROD_API_BASE);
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

}  // namespace tavix
