#include "plugins/window_manager/window_manager_plugin.h"

namespace veltra::plugins {

WindowManagerPlugin::WindowManagerPlugin(PluginRegistrar* registrar, std::unique_ptr<TopLevelWindow> window)
    : m_registrar(registrar), m_channel(registrar->channel(QString::fromLatin1(channelName))), m_window(std::move(window))
{
    m_channel.setMethodCallHandler([this](MethodCall call) { return handle(std::move(call)); });
    m_delegateId = registrar->addWindowDelegate([this](const WindowMessage& m) { return onWindowMessage(m); });
}

WindowManagerPlugin::~WindowManagerPlugin()
{
    m_registrar->removeWindowDelegate(m_delegateId);
    m_channel.setMethodCallHandler(nullptr);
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
        throw MissingPluginException(QString::fromLatin1(channelName), method);
    }
    co_return QVariant();
}

std::optional<intptr_t> WindowManagerPlugin::onWindowMessage(const WindowMessage& message)
{
    switch (message.message) {
    case VELTRA_WM_CLOSE:
        // Without prevent-close the host hides the window itself, so nobody is told to quit.
        if (m_preventClose) {
            send("close");
            return 0;
        }
        break;
    case VELTRA_WM_ACTIVATE:
        send((message.wparam & 0xFFFF) != VELTRA_WA_INACTIVE ? "focus" : "blur");
        break;
    case VELTRA_WM_SIZE:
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

void WindowManagerPlugin::send(const char* event) const
{
    m_channel.sendEvent(QString::fromLatin1(event));
}

}  // namespace veltra::plugins

extern "C" void VeltraWindowManagerPluginRegisterWithRegistrar(VeltraPluginRegistrarRef ref)
{
    using namespace veltra::plugins;
    auto* registrar = veltra::PluginRegistrar::fromRef(ref);
    if (registrar) {
        registrar->keep(std::make_unique<WindowManagerPlugin>(registrar, TopLevelWindow::around(registrar->view())));
    }
}
