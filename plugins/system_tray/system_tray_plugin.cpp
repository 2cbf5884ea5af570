#include "plugins/system_tray/system_tray_plugin.h"

#include <QCursor>
#include <QDir>

namespace veltra::plugins {

SystemTrayPlugin::SystemTrayPlugin(PluginRegistrar* registrar)
    : m_registrar(registrar),
      m_channel(registrar->channel(QString::fromLatin1(channelName)))
{
    m_channel.setMethodCallHandler([this](MethodCall call) { return handle(std::move(call)); });
}

void SystemTrayPlugin::ensureTray()
{
    // Made on first use, not at registration: asking the desktop for its tray costs start-up time.
    if (m_icon) {
        return;
    }
    m_icon = std::make_unique<QSystemTrayIcon>();
    m_menu = std::make_unique<QMenu>();
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, &SystemTrayPlugin::onActivated);
}

SystemTrayPlugin::~SystemTrayPlugin()
{
    m_channel.setMethodCallHandler(nullptr);
}

QCoro::Task<QVariant> SystemTrayPlugin::handle(MethodCall call)
{
    ensureTray();
    const QString& method = call.method;
    if (method == QLatin1String("isAvailable")) {
        co_return QVariant(QSystemTrayIcon::isSystemTrayAvailable());
    }
    if (method == QLatin1String("setIcon")) {
        const QString path = QDir(m_registrar->assetsPath()).absoluteFilePath(call.arguments.toString());
        m_icon->setIcon(QIcon(path));
        m_icon->show();
    } else if (method == QLatin1String("setToolTip")) {
        m_icon->setToolTip(call.arguments.toString());
    } else if (method == QLatin1String("setContextMenu")) {
        co_return QVariant(setContextMenu(call.arguments.toList()));
    } else if (method == QLatin1String("popUpContextMenu")) {
        m_menu->popup(QCursor::pos());
    } else if (method == QLatin1String("destroy")) {
        m_icon->hide();
    } else {
        throw MissingPluginException(QString::fromLatin1(channelName), method);
    }
    co_return QVariant();
}

QVariantList SystemTrayPlugin::setContextMenu(const QVariantList& items)
{
    m_menu->clear();
    QVariantList ids;
    for (const QVariant& entry : items) {
        const QVariantMap item = entry.toMap();
        const int id = item.contains(QStringLiteral("id")) ? item.value(QStringLiteral("id")).toInt() : m_nextId++;
        ids.append(id);
        if (item.value(QStringLiteral("type")).toString() == QLatin1String("separator")) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(item.value(QStringLiteral("label")).toString());
        action->setEnabled(!item.value(QStringLiteral("disabled")).toBool());
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id]() { send("menuItemClick", id); });
    }
    return ids;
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

void SystemTrayPlugin::send(const char* event, const QVariant& arguments) const
{
    m_channel.sendEvent(QString::fromLatin1(event), arguments);
}

}  // namespace veltra::plugins

extern "C" void VeltraSystemTrayPluginRegisterWithRegistrar(VeltraPluginRegistrarRef ref)
{
    if (auto* registrar = veltra::PluginRegistrar::fromRef(ref)) {
        registrar->keep(std::make_unique<veltra::plugins::SystemTrayPlugin>(registrar));
    }
}
