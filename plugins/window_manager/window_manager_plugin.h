#pragma once

#include "engine/include/veltra/plugin_registrar.h"
#include "plugins/window_manager/top_level_window.h"

#include <QObject>

namespace veltra::plugins {

// Window operations for the application module and the window's events back to it.
// Calls on "window_manager": ensureInitialized, setPreventClose(bool), isPreventClose,
// setTitleBarStyle, hide, show, focus, restore, isMinimized, destroy.
// Events: "blur", "focus", "minimize", "restore", "hide", "show", "close".
class WindowManagerPlugin : public QObject {
    Q_OBJECT
public:
    static constexpr const char* channelName = "window_manager";

    WindowManagerPlugin(PluginRegistrar* registrar, std::unique_ptr<TopLevelWindow> window);
    ~WindowManagerPlugin() override;

    QCoro::Task<QVariant> handle(MethodCall call);
    std::optional<intptr_t> onWindowMessage(const WindowMessage& message);

private:
    void send(const char* event) const;

    PluginRegistrar* m_registrar;
    MethodChannel m_channel;
    std::unique_ptr<TopLevelWindow> m_window;
    int m_delegateId = 0;
    bool m_preventClose = false;
    bool m_minimized = false;
};

}  // namespace veltra::plugins
