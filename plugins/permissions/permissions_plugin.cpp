// Registered so that the plugin order holds; the application module sends it nothing.
#include "plugins/common/noop_plugin.h"

namespace {
constexpr char channelName[] = "permissions";
}

extern "C" void VeltraPermissionsPluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar)
{
    veltra::plugins::registerPlugin<veltra::plugins::NoopPlugin<channelName>>(registrar);
}
