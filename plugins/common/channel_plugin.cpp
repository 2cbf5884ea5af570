/*
 * Ties a plugin object to one named channel: incoming calls go to the virtual handle(), and events
 * go out through send() on the same channel.
 */
#include "plugins/common/channel_plugin.h"

namespace veltra::plugins {

ChannelPlugin::ChannelPlugin(PluginRegistrar* registrar, const char* channelName)
    : m_registrar(registrar), m_channel(registrar->channel(QString::fromLatin1(channelName)))
{
    m_channel.setMethodCallHandler([this](MethodCall call) { return handle(std::move(call)); });
}

ChannelPlugin::~ChannelPlugin()
{
    // The handler holds a raw this, so it is cleared before the object goes away.
    m_channel.setMethodCallHandler(nullptr);
}

void ChannelPlugin::send(const char* event, const QVariant& arguments) const
{
    m_channel.sendEvent(QString::fromLatin1(event), arguments);
}

void ChannelPlugin::unknownMethod(const MethodCall& call) const
{
    throw MissingPluginException(m_channel.name(), call.method);
}

}  // namespace veltra::plugins
