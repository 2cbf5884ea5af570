#pragma once

#include "engine/include/veltra/method_channel.h"
#include "shared/async/completion.h"

#include <QHash>
#include <QObject>

#include <map>
#include <memory>
#include <vector>

namespace veltra {

// Routes channel calls to the plugin that answers on the channel and plugin events to the
// module's listeners, each on a later turn of the event loop.
class Messenger : public QObject {
    Q_OBJECT
public:
    using Handler = MethodChannel::Handler;
    using EventListener = MethodChannel::EventListener;

    Messenger() = default;
    ~Messenger() override;

    void setHandler(const QString& channel, Handler handler);
    bool hasHandler(const QString& channel) const { return m_handlers.contains(channel); }

    // A call still unanswered when the messenger goes, and one made while it goes, fails with
    // tavix::WaitEnded: no caller waits for ever on an answer that cannot come.
    QCoro::Task<QVariant> call(QString channel, MethodCall call);
    void postEvent(const QString& channel, const QString& event, const QVariant& arguments);

    int addEventListener(const QString& channel, QObject* context, EventListener listener);
    void removeEventListener(int id);

private:
    void deliverCall(const QString& channel, MethodCall call, tavix::Completion<QVariant> done);
    void deliverEvent(const QString& channel, const QString& event, const QVariant& arguments);

    struct Listener {
        int id;
        QString channel;
        QPointer<QObject> context;
        bool hasContext;
        EventListener callback;
    };

    // The calls not yet answered; the waiting calls share it, as they may outlive the messenger.
    struct PendingCalls {
        bool ended = false;
        quint64 lastId = 0;
        std::map<quint64, tavix::Completion<QVariant>> calls;
    };

    std::shared_ptr<PendingCalls> m_pending = std::make_shared<PendingCalls>();
    QHash<QString, Handler> m_handlers;
    std::vector<Listener> m_listeners;
    int m_nextListenerId = 1;
};

}  // namespace veltra
