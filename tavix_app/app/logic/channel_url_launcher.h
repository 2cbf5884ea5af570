/*
 * Declares a launcher that asks the platform through a channel it holds itself.
 */
#pragma once

#include "tavix_app/app/logic/url_launcher.h"

#include "engine/include/veltra/method_channel.h"

namespace tavix {

// The platform's URL launcher over the "url_launcher" channel.
class ChannelUrlLauncher final : public UrlLauncher {
public:
    explicit ChannelUrlLauncher(veltra::MethodChannel channel) : m_channel(std::move(channel)) {}

    QCoro::Task<bool> canLaunch(QUrl url) override;
    QCoro::Task<bool> launch(QUrl url) override;

private:
    // Parameters are taken by value because the coroutine may outlive the caller's arguments.
    QCoro::Task<bool> call(QString method, QUrl url);

    veltra::MethodChannel m_channel;
};

}  // namespace tavix
