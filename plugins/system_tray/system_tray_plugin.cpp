/*
 * Drives a tray icon and its menu from channel calls and reports clicks back as events. handle()
 * makes the icon on the first call; setContextMenu() stores the items in m_items, and menu()
 * builds the widget from them at first need. Once the widget exists, a new item list refills it
 * through fillMenu(). Activations and menu clicks go out through send().
 */
#include "plugins/system_tray/system_tray_plugin.h"

#include <QCursor>
#include <QDir>

namespace veltra::plugins {

SystemTrayPlugin::SystemTrayPlugin(PluginRegistrar* registrar) : ChannelPlugin(registrar, "system_tray") {}

void SystemTrayPlugin::ensureTray()
{
    // Made on first use, not at registration: asking the desktop for its tray costs start-up time.
    if (m_icon) {
        return;
    }
    m_icon = std::make_unique<QSystemTrayIcon>();
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, &SystemTrayPlugin::onActivated);
}

QCoro::Task<QVariant> SystemTrayPlugin::handle(MethodCall call)
{
    // Runs whatever the method is, so the branches below can use m_icon without a null test.
    ensureTray();
    const QString& method = call.method;
    if (method == QLatin1String("isAvailable")) {
        co_return QVariant(QSystemTrayIcon::isSystemTrayAvailable());
    }
    if (method == QLatin1String("setIcon")) {
        // An absolute path passes through unchanged; a relative one is joined to the assets
        // folder.
        const QString path = QDir(registrar()->assetsPath()).absoluteFilePath(call.arguments.toString());
        m_icon->setIcon(QIcon(path));
        m_icon->show();
    } else if (method == QLatin1String("setToolTip")) {
        m_icon->setToolTip(call.arguments.toString());
    } else if (method == QLatin1String("setContextMenu")) {
        co_return QVariant(setContextMenu(call.arguments.toList()));
    } else if (method == QLatin1String("popUpContextMenu")) {
        menu()->popup(QCursor::pos());
    } else if (method == QLatin1String("destroy")) {
        // Only hides the icon: the object and the menu stay, and a later setIcon shows it again.
        m_icon->hide();
    } else {
        unknownMethod(call);
    }
    co_return QVariant();
}

QVariantList SystemTrayPlugin::setContextMenu(const QVariantList& items)
{
    m_items.clear();
    QVariantList ids;
    for (const QVariant& entry : items) {
        const QVariantMap item = entry.toMap();
        MenuItem kept;
        // Separators get an id too, so the ids line up with the items. The counter runs on across
        // calls: with m_nextId at 1, items without id, without id and with id 40 give 1, 2, 40,
        // and the next one assigned is 3.
        kept.id = item.contains(QStringLiteral("id")) ? item.value(QStringLiteral("id")).toInt() : m_nextId++;
        kept.separator = item.value(QStringLiteral("type")).toString() == QLatin1String("separator");
        kept.label = item.value(QStringLiteral("label")).toString();
        kept.disabled = item.value(QStringLiteral("disabled")).toBool();
        ids.append(kept.id);
        m_items.push_back(std::move(kept));
    }
    if (m_menu) {
        fillMenu();
    }
    return ids;
}

QMenu* SystemTrayPlugin::menu()
{
    // Made only when it is first shown: a menu widget and its style cost memory that an idle
    // program in the tray need not hold.
    if (!m_menu) {
        m_menu = std::make_unique<QMenu>();
        fillMenu();
    }
    return m_menu.get();
}

void SystemTrayPlugin::fillMenu()
{
    m_menu->clear();
    for (const MenuItem& item : m_items) {
        if (item.separator) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(item.label);
        action->setEnabled(!item.disabled);
        action->setData(item.id);
        // The id is copied, since item refers into m_items and is gone after the next
        // setContextMenu. The clear() above deletes the old actions, and their connections go with
        // them.
        connect(action, &QAction::triggered, this, [this, id = item.id]() { send("menuItemClick", id); });
    }
}

void SystemTrayPlugin::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // The tray reports whole clicks; the module listens for the press and the release.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
        send("leftMouseDown");
        send("leftMouseUp");
    } else if (reason == QSystemTrayIcon::Context) {
        send("rightMouseDown");
        send("rightMouseUp");
    }
}

}  // namespace veltra::plugins

extern "C" void VeltraSystemTrayPluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar)
{
    veltra::plugins::registerPlugin<veltra::plugins::SystemTrayPlugin>(registrar);
}
