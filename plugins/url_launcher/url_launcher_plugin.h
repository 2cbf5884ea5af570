#pragma once

#include "engine/include/veltra/plugin_registrar.h"

#include <QObject>
#include <QUrl>

namespace veltra::plugins {

// Opens addresses in the user's browser or mail program.
// Calls on "url_launcher": canLaunch(url), launch(url); both answer a bool.
// Only https addresses with a host and mailto addresses are opened; anything else answers false.
class UrlLauncherPlugin : public QObject {
    Q_OBJECT
public:
    static constexpr const char* channelName = "url_launcher";

    explicit UrlLauncherPlugin(PluginRegistrar* registrar);
    ~UrlLauncherPlugin() override;

    static bool isAllowed(const QUrl& url);
    QCoro::Task<QVariant> handle(MethodCall call);

private:
    MethodChannel m_channel;
};

}  // namespace veltra::plugins
