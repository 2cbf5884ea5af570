#pragma once

#include "engine/include/veltra/plugin_registrar.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

namespace veltra::plugins {

// The tray icon with its tooltip and context menu.
// Calls on "system_tray": isAvailable, setIcon(path; relative to the assets folder),
// setToolTip(text), setContextMenu(list of {type "normal"|"separator", key, label, disabled, id}),
// returning the item ids (given ones are kept, missing ones assigned), popUpContextMenu, destroy.
// Events: "leftMouseDown", "leftMouseUp", "rightMouseDown", "rightMouseUp", "menuItemClick" (id).
class SystemTrayPlugin : public QObject {
    Q_OBJECT
public:
    static constexpr const char* channelName = "system_tray";

    explicit SystemTrayPlugin(PluginRegistrar* registrar);
    ~SystemTrayPlugin() override;

    QCoro::Task<QVariant> handle(MethodCall call);
    QMenu* menu() const { return m_menu.get(); }  // null until the first call
    QSystemTrayIcon* icon() const { return m_icon.get(); }
    void onActivated(QSystemTrayIcon::ActivationReason reason);

private:
    void ensureTray();
    QVariantList setContextMenu(const QVariantList& items);
    void send(const char* event, const QVariant& arguments = {}) const;

    PluginRegistrar* m_registrar;
    MethodChannel m_channel;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
    int m_nextId = 1;
};

}  // namespace veltra::plugins
