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

QString ApiBases::ofFlavor()
{
    return kAppFlavor() == Flavor::production ? production() : develop();
}

}  // namespace tavix
