/* The veltra engine's C interface for host programs.
 *
 * A host reaches the engine only through these functions and opaque handles, so the host
 * can be built without the toolkit the engine is made of. Every function must be called
 * on the thread that created the engine. */
#ifndef VELTRA_EMBEDDER_H_
#define VELTRA_EMBEDDER_H_

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define VELTRA_EXPORT __declspec(dllexport)
#define VELTRA_IMPORT __declspec(dllimport)
#else
#define VELTRA_EXPORT __attribute__((visibility("default")))
#define VELTRA_IMPORT
#endif

#if defined(VELTRA_ENGINE_IMPLEMENTATION)
#define VELTRA_ENGINE_API VELTRA_EXPORT
#else
#define VELTRA_ENGINE_API VELTRA_IMPORT
#endif

#if defined(VELTRA_PLUGINS_IMPLEMENTATION)
#define VELTRA_PLUGIN_API VELTRA_EXPORT
#else
#define VELTRA_PLUGIN_API VELTRA_IMPORT
#endif

#if defined(__cplusplus)
extern "C" {
#endif

/* Paths are wide on Windows (as the system gives them) and UTF-8 elsewhere. */
#if defined(_WIN32)
typedef wchar_t VeltraPathChar;
#else
typedef char VeltraPathChar;
#endif

typedef struct VeltraEngineState* VeltraEngineRef;
typedef struct VeltraViewControllerState* VeltraViewControllerRef;
typedef struct VeltraViewState* VeltraViewRef;
typedef struct VeltraPluginRegistrarState* VeltraPluginRegistrarRef;

/* The native window of a view: an HWND on Windows, the view's QWindow elsewhere. */
typedef void* VeltraNativeWindow;

/* Relative paths count from the host executable's folder, not the working directory, which
 * a shortcut or autostart may set anywhere. */
typedef struct {
  const VeltraPathChar* assets_path;
  const VeltraPathChar* icu_data_path;
  const VeltraPathChar* aot_library_path; /* the application module */
  const char* entrypoint;                 /* NULL or "": the module's default entry */
  int entrypoint_argc;
  const char** entrypoint_argv; /* UTF-8 */
} VeltraEngineProperties;

/* Window messages a host hands to the engine. The numbers are the Win32 ones, so a Windows
 * host passes its messages through unchanged; other hosts translate their window events. */
enum {
  VELTRA_WM_DESTROY = 0x0002,
  VELTRA_WM_SIZE = 0x0005,
  VELTRA_WM_ACTIVATE = 0x0006,
  VELTRA_WM_CLOSE = 0x0010,
  VELTRA_WM_SHOWWINDOW = 0x0018,
  VELTRA_WM_FONTCHANGE = 0x001D
};
enum { VELTRA_SIZE_RESTORED = 0, VELTRA_SIZE_MINIMIZED = 1 };
enum { VELTRA_WA_INACTIVE = 0, VELTRA_WA_ACTIVE = 1 };

typedef void (*VeltraNextFrameCallback)(void* user_data);

/* NULL when the properties are unusable. */
VELTRA_ENGINE_API VeltraEngineRef VeltraEngineCreate(const VeltraEngineProperties* properties);
/* Shuts down an engine that no view controller took over. */
VELTRA_ENGINE_API bool VeltraEngineDestroy(VeltraEngineRef engine);

/* Size in physical pixels. The controller owns the engine from here on, even when it fails
 * (NULL), so the host never shuts an engine down twice. */
VELTRA_ENGINE_API VeltraViewControllerRef VeltraViewControllerCreate(int width, int height, VeltraEngineRef engine);
/* Shuts the engine down and ends the application module. */
VELTRA_ENGINE_API void VeltraViewControllerDestroy(VeltraViewControllerRef controller);
VELTRA_ENGINE_API VeltraEngineRef VeltraViewControllerGetEngine(VeltraViewControllerRef controller);
VELTRA_ENGINE_API VeltraViewRef VeltraViewControllerGetView(VeltraViewControllerRef controller);

VELTRA_ENGINE_API VeltraNativeWindow VeltraViewGetNativeWindow(VeltraViewRef view);

/* Plugins see the message before the host handles it, in the order they registered; true
 * (with *result set) means one of them took it. */
VELTRA_ENGINE_API bool VeltraViewControllerHandleTopLevelWindowProc(VeltraViewControllerRef controller,
                                                                    VeltraNativeWindow window, unsigned int message,
                                                                    uintptr_t wparam, intptr_t lparam,
                                                                    intptr_t* result);

VELTRA_ENGINE_API void VeltraEngineReloadSystemFonts(VeltraEngineRef engine);

/* monitor: an HMONITOR on Windows; NULL for the primary screen. */
VELTRA_ENGINE_API unsigned int VeltraGetDpiForMonitor(void* monitor);

/* Once, after the next frame: a host keeps its window hidden until there is something to show. */
VELTRA_ENGINE_API void VeltraEngineSetNextFrameCallback(VeltraEngineRef engine, VeltraNextFrameCallback callback,
                                                       void* user_data);

VELTRA_ENGINE_API void VeltraViewControllerForceRedraw(VeltraViewControllerRef controller);

/* Each native plugin registers itself under its own name. */
VELTRA_ENGINE_API VeltraPluginRegistrarRef VeltraEngineGetPluginRegistrar(VeltraEngineRef engine,
                                                                         const char* plugin_name);

/* A host that reopens the standard streams (a console attached late) calls this, so that the
 * engine's C++ streams follow them. */
VELTRA_ENGINE_API void VeltraEngineResyncOutputStreams(void);

/* One registration function per native plugin, in the order a host registers them. */
VELTRA_PLUGIN_API void VeltraConnectivityPluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar);
VELTRA_PLUGIN_API void VeltraFirebaseCorePluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar);
VELTRA_PLUGIN_API void VeltraSecureStoragePluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar);
VELTRA_PLUGIN_API void VeltraSingboxClientPluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar);
VELTRA_PLUGIN_API void VeltraPermissionsPluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar);
VELTRA_PLUGIN_API void VeltraScreenInfoPluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar);
VELTRA_PLUGIN_API void VeltraCrashReportingPluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar);
VELTRA_PLUGIN_API void VeltraSystemTrayPluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar);
VELTRA_PLUGIN_API void VeltraUrlLauncherPluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar);
VELTRA_PLUGIN_API void VeltraSharePluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar);
VELTRA_PLUGIN_API void VeltraWindowManagerPluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar);

/* The application module exports one entry without arguments under this name. */
#define VELTRA_APP_ENTRY_SYMBOL "veltra_app_main"
typedef void (*VeltraAppEntry)(void);

#if defined(__cplusplus)
}
#endif

#endif /* VELTRA_EMBEDDER_H_ */
