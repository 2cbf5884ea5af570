// The C interface of embedder.h over the Qt implementation.
#include "engine/include/veltra/embedder.h"

#include "engine/include/veltra/engine.h"
#include "engine/include/veltra/plugin_registrar.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>
#include <QScreen>

#include <cstdio>
#include <iostream>
#include <memory>

#if defined(_WIN32)
#include <windows.h>
#include <shellscalingapi.h>
#endif

namespace {

// The engine owns the process's application object unless the process made one itself.
// It is kept to the end of the process: the host's loop may still run after an engine ends.
void ensureApplication()
{
    // Qt allows one application object per process, so one made by the host is used as it is.
    if (QCoreApplication::instance()) {
        return;
    }
    // QApplication keeps referring to argc and argv for as long as it lives, so they are static;
    // locals would dangle once this function returns.
    static int argc = 1;
    static char programName[] = "TavixVPN";
    static char* argv[] = {programName, nullptr};
    new QApplication(argc, argv);
}

// A null path becomes an empty string, which the callers can pass on without a check of their own.
QString toQString(const VeltraPathChar* text)
{
    if (!text) {
        return {};
    }
#if defined(_WIN32)
    return QString::fromWCharArray(text);
#else
    return QString::fromUtf8(text);
#endif
}

QString resolveAgainstHost(const QString& path)
{
    // An empty path stays empty, because resolving it would give the host's folder and hide that
    // no path was set.
    if (path.isEmpty() || QFileInfo(path).isAbsolute()) {
        return path;
    }
    // applicationDirPath() needs the application object, so ensureApplication() must have run
    // before. With the host in /opt/host, "data/app" becomes /opt/host/data/app.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(path);
}

// Sole owner of the engine once a view exists: deleting the controller deletes the engine with it.
struct ViewController {
    std::unique_ptr<veltra::Engine> engine;
};

// The opaque handle is the object's own address, so it is valid only while that object lives, and
// a handle of another kind must not be passed.
veltra::Engine* asEngine(VeltraEngineRef ref)
{
    return reinterpret_cast<veltra::Engine*>(ref);
}

ViewController* asController(VeltraViewControllerRef ref)
{
    return reinterpret_cast<ViewController*>(ref);
}

}  // namespace

extern "C" {

VeltraEngineRef VeltraEngineCreate(const VeltraEngineProperties* properties)
{
    // The module path is the one property that must be set; this is checked before an application
    // object is made.
    if (!properties || !properties->aot_library_path) {
        return nullptr;
    }
    ensureApplication();
    veltra::EngineProject project;
    project.assetsPath = resolveAgainstHost(toQString(properties->assets_path));
    project.icuDataPath = resolveAgainstHost(toQString(properties->icu_data_path));
    project.appModulePath = resolveAgainstHost(toQString(properties->aot_library_path));
    project.entrypoint = QString::fromUtf8(properties->entrypoint ? properties->entrypoint : "");
    // A null array or entry becomes an empty string, so the count and positions hold: two
    // arguments "a" and NULL give "a" and "".
    for (int i = 0; i < properties->entrypoint_argc; ++i) {
        const char* argument = properties->entrypoint_argv ? properties->entrypoint_argv[i] : nullptr;
        project.entrypointArguments.append(QString::fromUtf8(argument ? argument : ""));
    }
    return reinterpret_cast<VeltraEngineRef>(new veltra::Engine(std::move(project)));
}

// Only for an engine that was not handed to a view controller, which would delete it a second
// time. Null does nothing, and the result is true either way.
bool VeltraEngineDestroy(VeltraEngineRef engine)
{
    delete asEngine(engine);
    return true;
}

VeltraViewControllerRef VeltraViewControllerCreate(int width, int height, VeltraEngineRef engine)
{
    // Ownership is taken before any check, so every early return below deletes the engine. After a
    // null result the caller's engine handle is dead too.
    std::unique_ptr<veltra::Engine> owned(asEngine(engine));
    if (!owned || width <= 0 || height <= 0 || !owned->createView(width, height)) {
        return nullptr;
    }
    return reinterpret_cast<VeltraViewControllerRef>(new ViewController{std::move(owned)});
}

void VeltraViewControllerDestroy(VeltraViewControllerRef controller)
{
    delete asController(controller);
}

// The handle is borrowed: the controller still owns the engine, so the caller must not destroy it.
VeltraEngineRef VeltraViewControllerGetEngine(VeltraViewControllerRef controller)
{
    return controller ? reinterpret_cast<VeltraEngineRef>(asController(controller)->engine.get()) : nullptr;
}

VeltraViewRef VeltraViewControllerGetView(VeltraViewControllerRef controller)
{
    return controller ? reinterpret_cast<VeltraViewRef>(asController(controller)->engine->view()) : nullptr;
}

VeltraNativeWindow VeltraViewGetNativeWindow(VeltraViewRef view)
{
    auto* window = reinterpret_cast<QQuickWindow*>(view);
    if (!window) {
        return nullptr;
    }
#if defined(_WIN32)
    // winId() creates the native window if there is none yet, so this call can have that effect.
    return reinterpret_cast<VeltraNativeWindow>(window->winId());
#else
    return window;
#endif
}

bool VeltraViewControllerHandleTopLevelWindowProc(VeltraViewControllerRef controller, VeltraNativeWindow window,
                                                  unsigned int message, uintptr_t wparam, intptr_t lparam,
                                                  intptr_t* result)
{
    if (!controller) {
        return false;
    }
    // The test is whether there is an answer, not its value: an answer of 0 still means a plugin
    // took the message. Without an answer *result is left untouched.
    const auto answer = asController(controller)->engine->handleTopLevelMessage({window, message, wparam, lparam});
    if (!answer) {
        return false;
    }
    if (result) {
        *result = *answer;
    }
    return true;
}

void VeltraEngineReloadSystemFonts(VeltraEngineRef)
{
    // Qt's font database follows system font changes by itself.
}

unsigned int VeltraGetDpiForMonitor(void* monitor)
{
#if defined(_WIN32)
    UINT dpiX = 96;
    UINT dpiY = 96;
    // A null monitor or a failed query falls through to the primary screen below.
    if (monitor && SUCCEEDED(GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) {
        return dpiX;
    }
#else
    (void)monitor;
#endif
    // A host may ask for the DPI before it creates an engine, and Qt knows no screens without an
    // application object.
    ensureApplication();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 96 DPI stands for a scale of 1, so a ratio of 1.5 gives 144. Without a screen the answer is
    // 96.
    return screen ? static_cast<unsigned int>(qRound(96.0 * screen->devicePixelRatio())) : 96u;
}

void VeltraEngineSetNextFrameCallback(VeltraEngineRef engine, VeltraNextFrameCallback callback, void* user_data)
{
    if (engine && callback) {
        // The lambda holds only the raw pointer, so user_data must stay valid until the next frame
        // has been drawn.
        asEngine(engine)->addNextFrameCallback([callback, user_data]() { callback(user_data); });
    }
}

void VeltraViewControllerForceRedraw(VeltraViewControllerRef controller)
{
    if (controller) {
        asController(controller)->engine->forceRedraw();
    }
}

VeltraPluginRegistrarRef VeltraEngineGetPluginRegistrar(VeltraEngineRef engine, const char* plugin_name)
{
    if (!engine || !plugin_name) {
        return nullptr;
    }
    return asEngine(engine)->registrar(QString::fromUtf8(plugin_name))->ref();
}

void VeltraEngineResyncOutputStreams(void)
{
    std::ios::sync_with_stdio();
}

}  // extern "C"
