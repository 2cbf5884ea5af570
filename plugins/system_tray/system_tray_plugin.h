#pragma once

#include "plugins/common/channel_plugin.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <memory>

namespace veltra::plugins {

// The tray icon with its tooltip and context menu.
// Calls on "system_tray": isAvailable, setIcon(path; relative to the assets folder),
// setToolTip(text), setContextMenu(list of {type "normal"|"separator", key, label, disabled, id}),
// returning the item ids (given ones are kept, missing ones assigned), popUpContextMenu, destroy.
// Events: "leftMouseDown", "leftMouseUp", "rightMouseDown", "rightMouseUp", "menuItemClick" (id).
class SystemTrayPlugin : public ChannelPlugin {
    Q_OBJECT
public:
    explicit SystemTrayPlugin(PluginRegistrar* registrar);

    QCoro::Task<QVariant> handle(MethodCall call) override;
    QMenu* menu() const { return m_menu.get(); }  // null until the first call
    QSystemTrayIcon* icon() const { return m_icon.get(); }
    void onActivated(QSystemTrayIcon::ActivationReason reason);

private:
    void ensureTray();
    QVariantList setContextMenu(const QVariantList& items);
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
    int m_nextId = 1;
};

}  // namespace veltra::plugins
