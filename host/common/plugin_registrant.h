#pragma once

#include "engine/include/veltra/embedder.h"

// Registers the native plugins with the engine, in the fixed order.
void RegisterAllPlugins(VeltraEngineRef engine);
