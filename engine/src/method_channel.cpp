/*
 * Joins a channel name to the Messenger that holds the handlers and listeners, so plugin and
 * application module can exchange calls and events by name. Channels of equal name on one
 * messenger share a handler. Without a messenger, a call fails and the other operations do
 * nothing.
 */
#include "engine/include/veltra/method_channel.h"

#include "engine/src/messenger.h"

namespace veltra {

// The base is built before the members, so both strings are still whole when joined and are moved
// only afterwards.
PlatformException::PlatformException(QString code, QString message)
    : std::runtime_error((code + QStringLiteral(": ") + message).toStdString()),
      m_code(std::move(code)),
      m_message(std::move(message))
{
}

MissingPluginException::MissingPluginException(const QString& channel, const QString& method)
    : PlatformException(QStringLiteral("missing_plugin"),
                        QStringLiteral("no implementation of %1 on channel %2").arg(method, channel))
{
}

MethodChannel::MethodChannel(Messenger* messenger, QString name) : m_messenger(messenger), m_name(std::move(name)) {}

void MethodChannel::setMethodCallHandler(Handler handler) const
{
    if (m_messenger) {
        m_messenger->setHandler(m_name, std::move(handler));
    }
}

void MethodChannel::sendEvent(const QString& event, const QVariant& arguments) const
{
    if (m_messenger) {
        m_messenger->postEvent(m_name, event, arguments);
    }
}

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant arguments) const
{
    // Thrown inside a coroutine, this reaches the caller when it awaits the task.
    if (!m_messenger) {
        throw MissingPluginException(m_name, method);
    }
    auto task = m_messenger->call(m_name, MethodCall{std::move(method), std::move(arguments)});
    QVariant result = co_await std::move(task);
    co_return result;
}

int MethodChannel::addEventListener(QObject* context, EventListener listener) const
{
    // Messenger ids start at 1, so 0 means nothing was registered.
    return m_messenger ? m_messenger->addEventListener(m_name, context, std::move(listener)) : 0;
}

void MethodChannel::removeEventListener(int id) const
{
    if (m_messenger) {
        m_messenger->removeEventListener(id);
    }
}

}  // namespace veltra
