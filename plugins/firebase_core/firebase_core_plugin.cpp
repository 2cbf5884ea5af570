// Registered so that the plugin order holds; the application module sends it nothing.
#include "plugins/common/noop_plugin.h"

extern "C" void VeltraFirebaseCorePluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar)
{
    veltra::plugins::registerNoopPlugin(registrar, QStringLiteral("firebase_core"));
}
