#pragma once

#include "engine/include/veltra/plugin_registrar.h"

namespace veltra::plugins {

// A plugin the application module does not use on this platform: it takes its channel so the
// registration order holds, and answers every call as not implemented.
void registerNoopPlugin(VeltraPluginRegistrarRef registrar, const QString& channelName);

}  // namespace veltra::plugins
