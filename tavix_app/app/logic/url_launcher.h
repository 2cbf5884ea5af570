#pragma once

#include "engine/include/veltra/method_channel.h"

#include <QCoro/QCoroTask>
#include <QUrl>

namespace tavix {

// Opens a URL in the default external application; true when it was opened.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual QCoro::Task<bool> launch(QUrl url) = 0;
};

// Over the "url_launcher" plugin channel.
class ChannelUrlLauncher final : public UrlLauncher {
public:
    explicit ChannelUrlLauncher(veltra::MethodChannel channel) : m_channel(std::move(channel)) {}

    QCoro::Task<bool> launch(QUrl url) override
    {
        const QVariant answer = co_await m_channel.invokeMethod(QStringLiteral("launch"), url.toString(QUrl::FullyEncoded));
        co_return answer.toBool();
    }

private:
    veltra::MethodChannel m_channel;
};

}  // namespace tavix
