#pragma once

#include "plugins/common/channel_plugin.h"

#include <QUrl>

namespace veltra::plugins {

// Opens addresses in the user's browser or mail program.
// Calls on "url_launcher": canLaunch(url), launch(url); both answer a bool.
// Only https addresses with a host and mailto addresses are opened; anything else answers false.
class UrlLauncherPlugin : public ChannelPlugin {
    Q_OBJECT
public:
    explicit UrlLauncherPlugin(PluginRegistrar* registrar);

    static bool isAllowed(const QUrl& url);
    QCoro::Task<QVariant> handle(MethodCall call) override;
};

}  // namespace veltra::plugins
