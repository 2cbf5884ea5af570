/*
 * Opens links for the module, but only mailto addresses and https ones with a host. Both methods
 * parse the argument and ask isAllowed(); launch then hands the URL to the desktop. canLaunch
 * stops at that rule, so launch can still answer false when the desktop fails to open it.
 */
#include "plugins/url_launcher/url_launcher_plugin.h"

#include <QDesktopServices>

namespace veltra::plugins {

UrlLauncherPlugin::UrlLauncherPlugin(PluginRegistrar* registrar) : ChannelPlugin(registrar, "url_launcher") {}

bool UrlLauncherPlugin::isAllowed(const QUrl& url)
{
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return !url.host().isEmpty();
    }
    return scheme == QLatin1String("mailto");
}

QCoro::Task<QVariant> UrlLauncherPlugin::handle(MethodCall call)
{
    // StrictMode takes the text as it stands instead of repairing mistakes in it.
    const QUrl url(call.arguments.toString(), QUrl::StrictMode);
    if (call.method == QLatin1String("canLaunch")) {
        co_return QVariant(isAllowed(url));
    }
    if (call.method == QLatin1String("launch")) {
        // The && keeps a refused URL from reaching openUrl().
        co_return QVariant(isAllowed(url) && QDesktopServices::openUrl(url));
    }
    unknownMethod(call);
}

}  // namespace veltra::plugins

extern "C" void VeltraUrlLauncherPluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar)
{
    veltra::plugins::registerPlugin<veltra::plugins::UrlLauncherPlugin>(registrar);
}
