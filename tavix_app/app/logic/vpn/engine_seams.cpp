#include "tavix_app/app/logic/vpn/engine_seams.h"

#include "tavix_app/app/logic/vpn/vpn_connection_stage.h"

namespace tavix {

QString engineStageCode(EngineStage stage)
{
    return vpnConnectionStageCode(connectionStageOf(stage));
}

}  // namespace tavix
