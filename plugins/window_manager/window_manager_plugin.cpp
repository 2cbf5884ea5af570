/*
 * Links the application module with the host window in both directions. Method calls arrive in
 * handle(), which changes plugin state or forwards to the TopLevelWindow; native messages arrive
 * through a delegate registered with the registrar and go out as events. The prevent-close flag
 * joins the two paths: a call sets it, and the close message consults it.
 */
#include "plugins/window_manager/window_manager_plugin.h"

namespace veltra::plugins {

WindowManagerPlugin::WindowManagerPlugin(PluginRegistrar* registrar)
    : WindowManagerPlugin(registrar, TopLevelWindow::around(registrar->view()))
{
}

WindowManagerPlugin::WindowManagerPlugin(PluginRegistrar* registrar, std::unique_ptr<TopLevelWindow> window)
    : ChannelPlugin(registrar, "window_manager"), m_window(std::move(window))
{
    // The lambda captures this, so the id is kept for the destructor to remove the delegate before
    // the plugin is gone.
    m_delegateId = registrar->addWindowDelegate([this](const WindowMessage& m) { return onWindowMessage(m); });
}

WindowManagerPlugin::~WindowManagerPlugin()
{
    registrar()->removeWindowDelegate(m_delegateId);
}

QCoro::Task<QVariant> WindowManagerPlugin::handle(MethodCall call)
{
    const QString& method = call.method;
    if (method == QLatin1String("ensureInitialized") || method == QLatin1String("setTitleBarStyle")) {
        // The host's caption already has the normal style with its buttons.
        co_return QVariant();
    }
    if (method == QLatin1String("setPreventClose")) {
        m_preventClose = call.arguments.toBool();
        co_return QVariant();
    }
    if (method == QLatin1String("isPreventClose")) {
        co_return QVariant(m_preventClose);
    }
    if (method == QLatin1String("isMinimized")) {
        // Asks the window itself; m_minimized only remembers which size event was sent last.
        co_return QVariant(m_window->isMinimized());
    }
    if (method == QLatin1String("hide")) {
        m_window->hide();
    } else if (method == QLatin1String("show")) {
        m_window->show();
    } else if (method == QLatin1String("focus")) {
        m_window->focus();
    } else if (method == QLatin1String("restore")) {
        m_window->restore();
    } else if (method == QLatin1String("destroy")) {
        // After the answer: destroying the window ends the engine that carries this call.
        QMetaObject::invokeMethod(this, [this]() { m_window->destroy(); }, Qt::QueuedConnection);
    } else {
        unknownMethod(call);
    }
    co_return QVariant();
}

std::optional<intptr_t> WindowManagerPlugin::onWindowMessage(const WindowMessage& message)
{
    switch (message.message) {
    case VELTRA_WM_CLOSE:
        // Without prevent-close the host hides the window itself, so nobody is told to quit.
        if (m_preventClose) {
            // The application is told and decides what happens next; returning a value rather than
            // nullopt answers the message here.
            send("close");
            return 0;
        }
        break;
    case VELTRA_WM_ACTIVATE:
        // The low word holds the activation state and the high word a minimized flag; without the
        // mask, a window deactivated while minimized would be reported as focused.
        send((message.wparam & 0xFFFF) != VELTRA_WA_INACTIVE ? "focus" : "blur");
        break;
    case VELTRA_WM_SIZE:
        // The flag lets through changes only: ordinary resizing also arrives as SIZE_RESTORED, and
        // it sends nothing unless a minimize came before.
        if (message.wparam == VELTRA_SIZE_MINIMIZED && !m_minimized) {
            m_minimized = true;
            send("minimize");
        } else if (message.wparam == VELTRA_SIZE_RESTORED && m_minimized) {
            m_minimized = false;
            send("restore");
        }
        break;
    case VELTRA_WM_SHOWWINDOW:
        send(message.wparam != 0 ? "show" : "hide");
        break;
    default:
        break;
    }
    return std::nullopt;
}

}  // namespace veltra::plugins

extern "C" void VeltraWindowManagerPluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar)
{
    veltra::plugins::registerPlugin<veltra::plugins::WindowManagerPlugin>(registrar);
}
