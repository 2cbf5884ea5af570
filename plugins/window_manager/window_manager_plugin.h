#pragma once

#include "plugins/common/channel_plugin.h"
#include "plugins/window_manager/top_level_window.h"

namespace veltra::plugins {

// Window operations for the application module and the window's events back to it.
// Calls on "window_manager": ensureInitialized, setPreventClose(bool), isPreventClose,
// setTitleBarStyle, hide, show, focus, restore, isMinimized, destroy.
// Events: "blur", "focus", "minimize", "restore", "hide", "show", "close".
class WindowManagerPlugin : public ChannelPlugin {
    Q_OBJECT
public:
    explicit WindowManagerPlugin(PluginRegistrar* registrar);
    WindowManagerPlugin(PluginRegistrar* registrar, std::unique_ptr<TopLevelWindow> window);
    ~WindowManagerPlugin() override;

    QCoro::Task<QVariant> handle(MethodCall call) override;
    std::optional<intptr_t> onWindowMessage(const WindowMessage& message);

private:
    std::unique_ptr<TopLevelWindow> m_window;
    int m_delegateId = 0;
    bool m_preventClose = false;
    bool m_minimized = false;
};

}  // namespace veltra::plugins
