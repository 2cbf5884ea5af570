#include "engine/include/veltra/engine.h"

#include "engine/include/veltra/plugin_registrar.h"
#include "engine/src/frame_request_gate.h"
#include "engine/src/messenger.h"

#include <QLibrary>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>


namespace veltra {

namespace {

Engine* g_instance = nullptr;

// Quiet unless asked for (QT_LOGGING_RULES): the host reports a refused start in its own words.
Q_LOGGING_CATEGORY(lcEngine, "veltra.engine", QtWarningMsg)

}  // namespace

struct Engine::Impl {
    std::vector<std::unique_ptr<PluginRegistrar>> registrars;  // in the order they were asked for
    std::vector<std::function<void()>> frameCallbacks;
    std::unique_ptr<QQuickView> view;
    FrameRequestGate* frames = nullptr;  // a child of the view
    QLibrary appModule;
    VeltraAppEntry entry = nullptr;
    bool offscreenFrameQueued = false;
    bool firstFrameDone = false;
    bool visible = false;
    bool active = false;
    bool minimized = false;
};

Engine::Engine(EngineProject project)
    : m_project(std::move(project)), m_messenger(std::make_unique<Messenger>()), m_impl(std::make_unique<Impl>())
{
}

Engine::~Engine()
{
    if (g_instance == this) {
        g_instance = nullptr;
    }
    // Plugins go before the view they may hold on to; the module's objects live in the QML engine.
    m_impl->registrars.clear();
    m_impl->view.reset();
    // The module is left mapped: objects it created may still be queued for deletion.
}

Engine* Engine::instance()
{
    return g_instance;
}

MethodChannel Engine::channel(const QString& name) const
{
    return MethodChannel(m_messenger.get(), name);
}

QQmlEngine* Engine::qmlEngine() const
{
    return m_impl->view ? m_impl->view->engine() : nullptr;
}

QQuickWindow* Engine::view() const
{
    return m_impl->view.get();
}

bool Engine::createView(int physicalWidth, int physicalHeight)
{
    auto view = std::make_unique<QQuickView>();
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setColor(Qt::black);
    const qreal ratio = view->devicePixelRatio() > 0 ? view->devicePixelRatio() : 1.0;
    view->resize(qRound(physicalWidth / ratio), qRound(physicalHeight / ratio));
    // Qt Quick's own types load on the QML loader's thread while the application module loads:
    // every root view imports them first.
    new QQmlComponent(view->engine(), QUrl(QStringLiteral("qrc:/veltra/QtQuickTypes.qml")), QQmlComponent::Asynchronous,
                      view->engine());

    m_impl->appModule.setFileName(m_project.appModulePath);
    if (!m_impl->appModule.load()) {
        qCInfo(lcEngine) << "cannot load the application module:" << m_impl->appModule.errorString();
        return false;
    }
    const QString entryName = m_project.entrypoint.isEmpty() ? QStringLiteral(VELTRA_APP_ENTRY_SYMBOL) : m_project.entrypoint;
    m_impl->entry = reinterpret_cast<VeltraAppEntry>(m_impl->appModule.resolve(qPrintable(entryName)));
    if (!m_impl->entry) {
        qCInfo(lcEngine) << "the application module has no entry" << entryName;
        return false;
    }

    connect(view.get(), &QQuickWindow::frameSwapped, this, &Engine::runPendingFrameCallbacks, Qt::QueuedConnection);
    connect(
        view.get(), &QQuickWindow::frameSwapped, this, []() { qCInfo(lcEngine) << "first frame on screen"; },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    m_impl->frames = new FrameRequestGate(view.get());
    m_impl->view = std::move(view);
    g_instance = this;

    // The entry runs on the loop, after the host has registered the plugins.
    QMetaObject::invokeMethod(this, &Engine::startApplicationModule, Qt::QueuedConnection);
    return true;
}

void Engine::startApplicationModule()
{
    if (m_impl->entry) {
        m_impl->entry();
    }
}

void Engine::runApp(const QUrl& rootView)
{
    if (!m_impl->view) {
        return;
    }
    m_impl->view->setSource(rootView);
    for (const auto& error : m_impl->view->errors()) {
        qCWarning(lcEngine) << error.toString();
    }
}

void Engine::addNextFrameCallback(std::function<void()> callback)
{
    m_impl->frameCallbacks.push_back(std::move(callback));
}

QCoro::Task<> Engine::nextFrame()
{
    tavix::Completion<> done;
    addNextFrameCallback([done]() mutable { done.complete(); });
    forceRedraw();
    co_await done;
}

bool Engine::hasFirstFrame() const
{
    return m_impl->firstFrameDone;
}

void Engine::forceRedraw()
{
    redraw(false);
}

void Engine::promptRedraw()
{
    redraw(true);
}

void Engine::redraw(bool prompt)
{
    auto* view = m_impl->view.get();
    if (!view) {
        return;
    }
    if (view->isExposed() || view->isVisible()) {
        // A shown window draws once it is exposed; asked for now, not after the platform's idle delay.
        m_impl->frames->requestFrame(prompt ? FrameRequestGate::FollowUp::waitsForThisFrame : FrameRequestGate::FollowUp::passes);
        return;
    }
    // Qt Quick draws only exposed windows, and a host may keep its window hidden until a frame
    // exists: render one off screen so the scene is ready and the frame callbacks run.
    if (m_impl->offscreenFrameQueued) {
        return;
    }
    m_impl->offscreenFrameQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this]() {
            m_impl->offscreenFrameQueued = false;
            if (!m_impl->view) {
                return;
            }
            if (m_impl->view->isExposed()) {
                m_impl->view->update();
                return;
            }
            m_impl->view->grabWindow();
            runPendingFrameCallbacks();
        },
        Qt::QueuedConnection);
}

void Engine::runPendingFrameCallbacks()
{
    if (!m_impl->firstFrameDone) {
        m_impl->firstFrameDone = true;
        qCInfo(lcEngine) << "first frame ready";
    }
    auto callbacks = std::move(m_impl->frameCallbacks);
    m_impl->frameCallbacks.clear();
    for (auto& callback : callbacks) {
        callback();
    }
}

PluginRegistrar* Engine::registrar(const QString& pluginName)
{
    m_impl->registrars.push_back(std::make_unique<PluginRegistrar>(this, pluginName));
    return m_impl->registrars.back().get();
}

QStringList Engine::registrarNames() const
{
    QStringList names;
    for (const auto& registrar : m_impl->registrars) {
        names.append(registrar->pluginName());
    }
    return names;
}

std::optional<intptr_t> Engine::handleTopLevelMessage(const WindowMessage& message)
{
    trackLifecycle(message);
    for (const auto& registrar : m_impl->registrars) {
        if (auto result = registrar->offerWindowMessage(message)) {
            return result;
        }
    }
    return std::nullopt;
}

void Engine::trackLifecycle(const WindowMessage& message)
{
    switch (message.message) {
    case VELTRA_WM_SHOWWINDOW:
        m_impl->visible = message.wparam != 0;
        break;
    case VELTRA_WM_ACTIVATE:
        m_impl->active = (message.wparam & 0xFFFF) != VELTRA_WA_INACTIVE;
        break;
    case VELTRA_WM_SIZE:
        m_impl->minimized = message.wparam == VELTRA_SIZE_MINIMIZED;
        break;
    default:
        return;
    }
    AppLifecycleState state = AppLifecycleState::hidden;
    if (m_impl->visible && !m_impl->minimized) {
        state = m_impl->active ? AppLifecycleState::resumed : AppLifecycleState::inactive;
    }
    if (state != m_lifecycle) {
        m_lifecycle = state;
        emit lifecycleStateChanged(state);
    }
}

}  // namespace veltra
