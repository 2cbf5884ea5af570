#pragma once

#include "tavix_app/app/logic/vpn/engine_seams.h"

#include <QString>

namespace tavix {

// The stages of a connection attempt, in the order they run; the code is what the events carry.
enum class VpnConnectionStage {
    networkCheck,
    healthcheck,
    networkStart,
    vpnPermission,
    configDownload,
    configCheck,
    engineConnect,
    serviceStarted,
};

QString vpnConnectionStageCode(VpnConnectionStage stage);

// The engine adapter's stages are the last four.
VpnConnectionStage connectionStageOf(EngineStage stage);

}  // namespace tavix
