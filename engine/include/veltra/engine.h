#pragma once

#include "engine/include/veltra/embedder.h"
#include "engine/include/veltra/method_channel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickWindow;

namespace veltra {

class PluginRegistrar;
struct WindowMessage;

enum class AppLifecycleState { detached, resumed, inactive, hidden };

// Where the engine finds the application module and its assets; absolute paths.
struct EngineProject {
    QString assetsPath;
    QString icuDataPath;
    QString appModulePath;
    QString entrypoint;  // empty: the module's default entry
    QStringList entrypointArguments;
};

// The running engine as the application module sees it. One per process.
class VELTRA_ENGINE_API Engine : public QObject {
    Q_OBJECT
public:
    explicit Engine(EngineProject project);
    ~Engine() override;

    // The engine whose application module is running, or null.
    static Engine* instance();

    const EngineProject& project() const { return m_project; }
    const QStringList& entrypointArguments() const { return m_project.entrypointArguments; }

    // Shows the root view: a QML component filling the view.
    void runApp(const QUrl& rootView);
    QQmlEngine* qmlEngine() const;
    QQuickWindow* view() const;

    MethodChannel channel(const QString& name) const;
    Messenger* messenger() const { return m_messenger.get(); }

    // Runs the callback once, after the next frame of the view.
    void addNextFrameCallback(std::function<void()> callback);
    // Completes after the next frame; asks for one.
    QCoro::Task<> nextFrame();
    // Whether the view has drawn its first frame.
    bool hasFirstFrame() const;
    // Draws a frame now if the view is on screen, else renders one off screen.
    void forceRedraw();
    // forceRedraw() for a change the user waits for (the connection's state): the platform's own
    // request for a frame that follows it waits until this frame is on screen, so the loop goes on
    // meanwhile instead of waiting for the render thread.
    void promptRedraw();

    AppLifecycleState lifecycleState() const { return m_lifecycle; }

    // Host side (through the C interface).
    PluginRegistrar* registrar(const QString& pluginName);
    QStringList registrarNames() const;
    std::optional<intptr_t> handleTopLevelMessage(const WindowMessage& message);
    bool createView(int physicalWidth, int physicalHeight);  // loads the module and queues its entry

signals:
    void lifecycleStateChanged(veltra::AppLifecycleState state);

private:
    void runPendingFrameCallbacks();
    void redraw(bool prompt);
    void trackLifecycle(const WindowMessage& message);
    void startApplicationModule();

    EngineProject m_project;
    std::unique_ptr<Messenger> m_messenger;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    AppLifecycleState m_lifecycle = AppLifecycleState::detached;
};

}  // namespace veltra
