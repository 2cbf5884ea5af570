/*
 * Writes one debug log entry and keeps no state.
 */
#include "shared/constants/env_constants.h"

#include "shared/log/log.h"

namespace tavix {

void EnvConstants::init()
{
    Log::d(QStringLiteral("EnvConstants initialized"), QStringLiteral("FLAVOR"));
}

}  // namespace tavix
