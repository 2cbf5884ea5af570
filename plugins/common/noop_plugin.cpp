/*
 * Takes a channel with a handler that reports each call as not implemented.
 */
#include "plugins/common/noop_plugin.h"

namespace veltra::plugins {

namespace {

QCoro::Task<QVariant> notImplemented(QString channelName, MethodCall call)
{
    throw MissingPluginException(channelName, call.method);
    // Not reached, but it makes the function a coroutine, so the exception travels in the task
    // instead of leaving the call itself.
    co_return QVariant();
}

}  // namespace

void registerNoopPlugin(VeltraPluginRegistrarRef ref, const QString& channelName)
{
    auto* registrar = PluginRegistrar::fromRef(ref);
    if (!registrar) {
        return;
    }
    registrar->channel(channelName).setMethodCallHandler(
        [channelName](MethodCall call) { return notImplemented(channelName, std::move(call)); });
}

}  // namespace veltra::plugins
