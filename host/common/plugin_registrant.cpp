/*
 * Gives each native plugin a registrar of its own, fetched from the engine under the plugin's
 * name, and passes it to that plugin's register function.
 */
#include "host/common/plugin_registrant.h"

// The engine must be a live one; LinuxRunner::start() calls this once its view controller exists.
// The runner test compares the registered names and their order, so a plugin added here belongs in
// that list too.
void RegisterAllPlugins(VeltraEngineRef engine)
{
    VeltraConnectivityPluginRegisterWithRegistrar(VeltraEngineGetPluginRegistrar(engine, "ConnectivityPlugin"));
    VeltraFirebaseCorePluginRegisterWithRegistrar(VeltraEngineGetPluginRegistrar(engine, "FirebaseCorePlugin"));
    VeltraSecureStoragePluginRegisterWithRegistrar(VeltraEngineGetPluginRegistrar(engine, "SecureStoragePlugin"));
    // Unlike its neighbours, this name keeps the Veltra prefix.
    VeltraSingboxClientPluginRegisterWithRegistrar(VeltraEngineGetPluginRegistrar(engine, "VeltraSingboxClientPlugin"));
    VeltraPermissionsPluginRegisterWithRegistrar(VeltraEngineGetPluginRegistrar(engine, "PermissionsPlugin"));
    VeltraScreenInfoPluginRegisterWithRegistrar(VeltraEngineGetPluginRegistrar(engine, "ScreenInfoPlugin"));
    VeltraCrashReportingPluginRegisterWithRegistrar(VeltraEngineGetPluginRegistrar(engine, "CrashReportingPlugin"));
    VeltraSystemTrayPluginRegisterWithRegistrar(VeltraEngineGetPluginRegistrar(engine, "SystemTrayPlugin"));
    VeltraUrlLauncherPluginRegisterWithRegistrar(VeltraEngineGetPluginRegistrar(engine, "UrlLauncherPlugin"));
    VeltraSharePluginRegisterWithRegistrar(VeltraEngineGetPluginRegistrar(engine, "SharePlugin"));
    VeltraWindowManagerPluginRegisterWithRegistrar(VeltraEngineGetPluginRegistrar(engine, "WindowManagerPlugin"));
}
