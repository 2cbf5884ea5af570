#pragma once

#include "engine/include/veltra/embedder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>

namespace veltra {

class Messenger;

struct MethodCall {
    QString method;
    QVariant arguments;
};

// A plugin's answer that reports a failure; the caller's await rethrows it.
class VELTRA_ENGINE_API PlatformException : public std::runtime_error {
public:
    PlatformException(QString code, QString message);
    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }

private:
    QString m_code;
    QString m_message;
};

// No plugin answers on the channel, or the plugin does not know the method.
class VELTRA_ENGINE_API MissingPluginException : public PlatformException {
public:
    MissingPluginException(const QString& channel, const QString& method);
};

// One named channel between the application module and a plugin. Calls go from the module to
// the plugin and are answered asynchronously; events go from the plugin to the module.
// Both directions are delivered on a later turn of the event loop, never inside the sender.
class VELTRA_ENGINE_API MethodChannel {
public:
    using Handler = std::function<QCoro::Task<QVariant>(MethodCall)>;
    using EventListener = std::function<void(const QString& event, const QVariant& arguments)>;

    MethodChannel(Messenger* messenger, QString name);

    const QString& name() const { return m_name; }

    // Plugin side.
    void setMethodCallHandler(Handler handler) const;
    void sendEvent(const QString& event, const QVariant& arguments = {}) const;

    // Application module side. Throws PlatformException or MissingPluginException, and
    // tavix::WaitEnded when the engine goes before the answer comes.
    QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {}) const;
    // The listener lives as long as the context object; the returned id removes it earlier.
    int addEventListener(QObject* context, EventListener listener) const;
    void removeEventListener(int id) const;

private:
    QPointer<Messenger> m_messenger;
    QString m_name;
};

}  // namespace veltra
