/*
 * Both queries send the fully percent-encoded address under their own method name through one
 * shared call; a null answer reads as false.
 */
#include "tavix_app/app/logic/channel_url_launcher.h"

namespace tavix {

QCoro::Task<bool> ChannelUrlLauncher::canLaunch(QUrl url)
{
    return call(QStringLiteral("canLaunch"), std::move(url));
}

QCoro::Task<bool> ChannelUrlLauncher::launch(QUrl url)
{
    return call(QStringLiteral("launch"), std::move(url));
}

QCoro::Task<bool> ChannelUrlLauncher::call(QString method, QUrl url)
{
    const QVariant answer = co_await m_channel.invokeMethod(std::move(method), url.toString(QUrl::FullyEncoded));
    co_return answer.toBool();
}

}  // namespace tavix
