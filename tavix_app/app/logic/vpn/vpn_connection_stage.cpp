/*
 * Maps connection stages to the text codes that events carry, and folds the engine's own stages
 * into the same stage list.
 */
#include "tavix_app/app/logic/vpn/vpn_connection_stage.h"

namespace tavix {

QString vpnConnectionStageCode(VpnConnectionStage stage)
{
    switch (stage) {
    case VpnConnectionStage::networkCheck:
        return QStringLiteral("network_check");
    case VpnConnectionStage::healthcheck:
        return QStringLiteral("healthcheck");
    case VpnConnectionStage::networkStart:
        return QStringLiteral("network_start");
    case VpnConnectionStage::vpnPermission:
        return QStringLiteral("vpn_permission");
    case VpnConnectionStage::configDownload:
        return QStringLiteral("config_download");
    case VpnConnectionStage::configCheck:
        return QStringLiteral("config_check");
    case VpnConnectionStage::engineConnect:
        return QStringLiteral("engine_connect");
    case VpnConnectionStage::serviceStarted:
        return QStringLiteral("service_started");
    }
    // Reached only for a value outside the listed enumerators; the caller then gets a null
    // QString.
    return {};
}

VpnConnectionStage connectionStageOf(EngineStage stage)
{
    switch (stage) {
    case EngineStage::configDownload:
        return VpnConnectionStage::configDownload;
    case EngineStage::configCheck:
        return VpnConnectionStage::configCheck;
    case EngineStage::engineConnect:
        return VpnConnectionStage::engineConnect;
    case EngineStage::serviceStarted:
        // Leaves the switch for the shared return below. A new EngineStage without its own case
        // would also come out as serviceStarted, and with no default label here a compiler's
        // switch warning can point that out.
        break;
    }
    return VpnConnectionStage::serviceStarted;
}

}  // namespace tavix
