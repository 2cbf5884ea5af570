// Registered so that the plugin order holds; the application module sends it nothing.
#include "plugins/common/noop_plugin.h"

namespace {
constexpr char channelName[] = "veltra_singbox_client_plugin";
}

extern "C" void VeltraSingboxClientPluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar)
{
    veltra::plugins::registerPlugin<veltra::plugins::NoopPlugin<channelName>>(registrar);
}
