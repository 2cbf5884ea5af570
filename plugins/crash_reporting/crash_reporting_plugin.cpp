// Crash reports leave the application module directly; the host only requests this registrar.
#include "engine/include/veltra/embedder.h"

extern "C" void VeltraCrashReportingPluginRegisterWithRegistrar(VeltraPluginRegistrarRef)
{
}
