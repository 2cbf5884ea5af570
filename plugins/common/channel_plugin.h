#pragma once

#include "engine/include/veltra/plugin_registrar.h"

#include <QObject>

#include <memory>

namespace veltra::plugins {

// A plugin that answers the calls of one channel and sends its events there.
class ChannelPlugin : public QObject {
    Q_OBJECT
public:
    ChannelPlugin(PluginRegistrar* registrar, const char* channelName);
    ~ChannelPlugin() override;

    virtual QCoro::Task<QVariant> handle(MethodCall call) = 0;

protected:
    PluginRegistrar* registrar() const { return m_registrar; }
    void send(const char* event, const QVariant& arguments = {}) const;
    // Throws MissingPluginException for a method this plugin does not know.
    [[noreturn]] void unknownMethod(const MethodCall& call) const;

private:
    PluginRegistrar* m_registrar;
    MethodChannel m_channel;
};

// The body of a plugin's registration function: the plugin lives as long as the engine.
template <typename Plugin>
void registerPlugin(VeltraPluginRegistrarRef ref)
{
    if (auto* registrar = PluginRegistrar::fromRef(ref)) {
        registrar->keep(std::make_unique<Plugin>(registrar));
    }
}

}  // namespace veltra::plugins
