#pragma once

#include "plugins/common/channel_plugin.h"

namespace veltra::plugins {

// A plugin the application module does not use on this platform: it takes its channel so the
// registration order holds, and answers every call as not implemented.
template <const char* channelName>
class NoopPlugin : public ChannelPlugin {
public:
    explicit NoopPlugin(PluginRegistrar* registrar) : ChannelPlugin(registrar, channelName) {}

    QCoro::Task<QVariant> handle(MethodCall call) override
    {
        unknownMethod(call);
        co_return QVariant();
    }
};

}  // namespace veltra::plugins
