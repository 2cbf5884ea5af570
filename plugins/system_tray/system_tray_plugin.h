#pragma once

#include "plugins/common/channel_plugin.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <memory>
#include <vector>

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
    QMenu* menu();  // made from the items given on first need (its first pop-up)
    QSystemTrayIcon* icon() const { return m_icon.get(); }  // null until the first call
    void onActivated(QSystemTrayIcon::ActivationReason reason);

private:
    struct MenuItem {
        int id = 0;
        bool separator = false;
        QString label;
        bool disabled = false;
    };

    void ensureTray();
    QVariantList setContextMenu(const QVariantList& items);
    void fillMenu();
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::vector<MenuItem> m_items;
    std::unique_ptr<QMenu> m_menu;
    int m_nextId = 1;
};

}  // namespace veltra::plugins
