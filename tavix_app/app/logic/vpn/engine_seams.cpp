/*
 * Maps each stage of a connection attempt to its fixed text code; a value outside the enum gives a
 * null string.
 */
#include "tavix_app/app/logic/vpn/engine_seams.h"

namespace tavix {

QString engineStageCode(EngineStage stage)
{
    switch (stage) {
    case EngineStage::configDownload:
        return QStringLiteral("config_download");
    case EngineStage::configCheck:
        return QStringLiteral("config_check");
    case EngineStage::engineConnect:
        return QStringLiteral("engine_connect");
    case EngineStage::serviceStarted:
        return QStringLiteral("service_started");
    }
    return {};
}

}  // namespace tavix
